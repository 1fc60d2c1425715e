-- Stand-in for the ERP relations and types that Табель reads and writes.
--
-- Only for a standalone database (demo, tests, development). On a production
-- server these relations belong to the ERP and already exist: skip this file
-- and 40_erp_standin_worker_persons.sql there, and apply the accounts_dep files
-- onto the ERP database.
--
-- Only the columns Табель uses are defined; the real ERP tables hold more.

set client_encoding = 'UTF8';

-- ERP numeric types. The queries cast person codes with s_code::t_id and
-- s_code::t_integer unqualified, so both live in public.
create domain public.t_id as numeric(15,0);
create domain public.t_integer as integer;

create schema cmn_contractor;
create schema cmn_gds_and_srv;
create schema cmn_classifier;
create schema hrms_staffpos;
create schema cmn_department;
create schema adm_role;

-- Persons. A worker is shown under the caption of the person whose id, or whose
-- code read as a number, equals the worker id. Every code must be a decimal
-- integer: the queries cast the code of every row they scan.
create table cmn_contractor.person (
    id        integer primary key,
    s_caption varchar(254),
    s_code    varchar
);

-- Goods. The products of Табель are rows of this table; the ERP generates the
-- key. The sequence starts above 7777, the product id reserved for maintenance
-- works, so no real product can ever take that id.
create sequence cmn_gds_and_srv.gds_and_srv_id_seq as bigint start with 10001;

create table cmn_gds_and_srv.gds_and_srv (
    id            numeric(15,0) primary key
                  default nextval('cmn_gds_and_srv.gds_and_srv_id_seq'),
    s_caption     varchar(254),
    s_description text,
    id_msm_bs     numeric(15,0),
    massa         numeric,
    id_class_item numeric(15,0)
);

alter sequence cmn_gds_and_srv.gds_and_srv_id_seq
    owned by cmn_gds_and_srv.gds_and_srv.id;

-- Classifier items; level 2 are the nomenclature groups.
create table cmn_classifier.item (
    id              numeric(15,0) primary key,
    id_classifier   numeric(15,0),
    id_level        numeric(15,0),
    s_code          varchar(254),
    s_caption       varchar(254),
    s_description   varchar(4000),
    b_excluded      boolean,
    d_excluded_date date,
    id_parent       numeric(15,0)
);

-- Lookups of the worker editor's drop-down lists.
create table hrms_staffpos.staffpos (
    id            numeric(15,0) primary key,
    id_department numeric(15,0),
    s_code        varchar(254),
    s_caption     varchar(254),
    d_begin       date,
    d_end         date,
    s_description varchar(4000)
);

create table cmn_department.department (
    id            numeric(15,0) primary key,
    id_branch     numeric(15,0),
    id_parent     numeric(15,0),
    s_code        varchar(254),
    s_caption     varchar(254),
    s_description varchar(4000)
);

create table adm_role.roles (
    id        numeric(15,0) primary key,
    s_name    varchar(30),
    s_caption varchar(254),
    d_begin   date,
    d_end     date,
    b_active  boolean
);
