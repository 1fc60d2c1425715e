-- Who may do what is decided here, by the database, not by the program.
--
-- Roles (cluster-wide, created when missing):
--   tabel_owner      nobody logs in as it; owns the schema accounts_dep, its
--                    tables, functions, triggers and the history of changes.
--   tabel_reporting, tabel_foreman, tabel_warehouse, tabel_full
--                    one group per access role, holding exactly that role's
--                    rights; nobody logs in as a group either.
--   sys              the program's built-in login, for the build version
--                    check only: it reads the build number, the decimal
--                    separator and the schema version, and nothing else.
-- The logins people use are members of one group each, and their passwords are
-- the access codes (tabel --set-code, or the administrator's guide). Those
-- logins are not made here: codes are the workshop's, not the program's.
--
-- What each group may do, as grants:
--   every group    read the schema's tables (reports, timesheets, history)
--   foreman        add journal and maintenance entries
--   warehouse      accept entries: the column ok of the journal only
--   full           change and delete entries, the reference books, the
--                  legacy import (which replaces the timesheet's rows)
-- The writes whose correctness the program relies on run in functions of
-- tabel_owner that check the caller's group: the day sync's cell sums
-- (sync_day, also run at commit for every journal or maintenance entry a
-- group's login wrote), the month rebuild (rebuild_month_*), closing and
-- reopening a month (close_month, reopen_month), the average rates
-- (set_average_rates) and raising the build number (raise_build_version).
-- Nobody but the database's administrator can alter a table, disable a
-- trigger, replace a function or touch the history.
--
-- Applied by the database's administrator (tabel --upgrade-database): a
-- superuser, or a role that may create roles and owns what it changes.

set client_encoding = 'UTF8';

do $$
declare
    r text;
begin
    foreach r in array array['tabel_owner', 'tabel_reporting', 'tabel_foreman', 'tabel_warehouse', 'tabel_full'] loop
        if not exists (select from pg_roles where rolname = r) then
            execute format('create role %I nologin', r);
        end if;
    end loop;
    -- The build version check's login; its password is the program's own and grants nothing else.
    if not exists (select from pg_roles where rolname = 'sys') then
        create role sys login password 'wexlobu';
    end if;
end $$;

-- Everything of the schema changes hands: what sys (or tabel_history) owned is tabel_owner's now. Indexes
-- and the sequences of identity columns follow their tables.
alter schema accounts_dep owner to tabel_owner;
do $$
declare
    o record;
begin
    for o in select c.oid::regclass as name, c.relkind
               from pg_class c
              where c.relnamespace = 'accounts_dep'::regnamespace and c.relkind in ('r', 'v', 'p') loop
        execute format('alter %s %s owner to tabel_owner', case o.relkind when 'v' then 'view' else 'table' end,
                       o.name);
    end loop;
    for o in select p.oid::regprocedure as name
               from pg_proc p
              where p.pronamespace = 'accounts_dep'::regnamespace loop
        execute format('alter function %s owner to tabel_owner', o.name);
    end loop;
end $$;

-- The history's own role of the earlier versions keeps no right here.
do $$
begin
    if exists (select from pg_roles where rolname = 'tabel_history') then
        revoke all on schema accounts_dep from tabel_history;
        revoke all on all tables in schema accounts_dep from tabel_history;
    end if;
end $$;

-- Nothing is granted but what follows: rights sys held as the owner, or were granted to it or to anyone,
-- go.
revoke all on schema accounts_dep from public, sys;
revoke all on all tables in schema accounts_dep from public, sys;
revoke all on all sequences in schema accounts_dep from public, sys;
revoke all on all functions in schema accounts_dep from public, sys;

-- The schema version, read by every workstation before it works (the upgrade made the table).
create table if not exists accounts_dep.schema_version (
    version    integer primary key,
    name       text not null,
    applied_at timestamptz not null default now(),
    build      text,
    how        text not null default 'applied' -- applied, or found in place (a database of before the versions)
);
alter table accounts_dep.schema_version owner to tabel_owner;

-- Whether the caller is the database's administrator (a superuser): not a workstation, and not bound by
-- the groups' rules.
create or replace function accounts_dep.caller_is_administrator() returns boolean
language sql stable set search_path = pg_catalog, pg_temp as $$
    select coalesce((select rolsuper from pg_roles where rolname = session_user), false)
$$;

-- Who the caller is: its login's group, the highest when it is in several. NULL for a login in none and for
-- the administrator.
create or replace function accounts_dep.caller_role() returns text
language sql stable set search_path = pg_catalog, pg_temp as $$
    select case
               when accounts_dep.caller_is_administrator() then null
               when pg_has_role(session_user, 'tabel_full', 'member') then 'full'
               when pg_has_role(session_user, 'tabel_foreman', 'member') then 'foreman'
               when pg_has_role(session_user, 'tabel_warehouse', 'member') then 'warehouse'
               when pg_has_role(session_user, 'tabel_reporting', 'member') then 'reporting'
           end
$$;

-- The access role of the session, as the history and the closed months know it: from the login's groups,
-- never from a setting the client makes.
create or replace function accounts_dep.session_role() returns text
language sql stable set search_path = pg_catalog, pg_temp as $$
    select accounts_dep.caller_role()
$$;

-- Refuses the action unless the caller's group is one of those named.
create or replace function accounts_dep.require_role(allowed text[], action text) returns void
language plpgsql stable set search_path = pg_catalog, pg_temp as $$
begin
    if not accounts_dep.caller_is_administrator()
       and (accounts_dep.caller_role() is null or not accounts_dep.caller_role() = any (allowed)) then
        raise exception using
            errcode = '42501',
            message = format('Недостаточно прав: %s.', action);
    end if;
end $$;

-- Closing and reopening: the full-access group, as its members are known to the server.
create or replace function accounts_dep.closed_month_by_full_access() returns trigger
language plpgsql set search_path = pg_catalog, pg_temp as $$
begin
    if accounts_dep.caller_role() is distinct from 'full' and not accounts_dep.caller_is_administrator() then
        raise exception using
            errcode = 'TB002',
            message = 'Закрывать и открывать месяцы может только пользователь с полным доступом.';
    end if;
    return case tg_op when 'DELETE' then old else new end;
end $$;

-- The build guard: the stored build number only grows. Any group's login may raise it; sys only reads it.
create or replace function accounts_dep.raise_build_version(d integer, t integer) returns void
language plpgsql security definer set search_path = pg_catalog, pg_temp as $$
begin
    perform accounts_dep.require_role(array['full', 'foreman', 'warehouse', 'reporting'], 'номер сборки');
    update accounts_dep.ver v set d = raise_build_version.d, t = raise_build_version.t
     where v.ctid = (select ctid from accounts_dep.ver order by ctid limit 1)
       and (v.d, v.t) < (raise_build_version.d, raise_build_version.t);
    if not exists (select from accounts_dep.ver) then
        insert into accounts_dep.ver(d, t) values (raise_build_version.d, raise_build_version.t);
    end if;
end $$;

-- The day sync: one day cell of a worker's month row brought in step with the entries. source 'smena' (key
-- the shift) or 'fatigue' (key the work kind). A day with entries gets their total hours (the month's row
-- is created on its first save); a day left without entries stops showing hours: a journal day becomes
-- NULL, a maintenance day 0. A cell that already holds its value is not written. The caller holds the
-- cell's lock, as the program's locking rule says. Called by the owner's functions only; the groups call
-- sync_day.
create or replace function accounts_dep.sync_cell(source text, worker integer, row_key integer, on_day date)
returns void
language plpgsql security definer set search_path = pg_catalog, pg_temp as $$
declare
    entries bigint;
    hours bigint;
    key_column text := case source when 'smena' then 'smena' else 'i_type' end;
    cell text := 'd' || extract(day from on_day)::int;
    row_month int := extract(month from on_day)::int;
    row_year int := extract(year from on_day)::int;
    wanted smallint;
    row_id integer;
begin
    if source = 'smena' then
        select count(*), coalesce(sum(s.time), 0) into entries, hours
          from accounts_dep.smena s where s.w_id = worker and s.smena = row_key and s.data = on_day;
    elsif source = 'fatigue' then
        select count(*), coalesce(sum(f.cnt), 0) into entries, hours
          from accounts_dep.fatigue f where f.id_p = worker and f.id_o = row_key and f.d_date = on_day;
    else
        raise exception 'unknown timesheet source %', source;
    end if;
    wanted := case when entries > 0 then hours::smallint when source = 'fatigue' then 0 end;
    execute format('select id from accounts_dep.h_tabel where w_id = $1 and %I = $2 and month = $3 and year = $4 '
                   'order by id limit 1', key_column)
       into row_id using worker, row_key, row_month, row_year;
    if row_id is null then
        if entries > 0 then
            execute format('insert into accounts_dep.h_tabel(%I, w_id, month, year, %I) values ($1, $2, $3, $4, $5)',
                           key_column, cell)
              using row_key, worker, row_month, row_year, wanted;
        end if;
        return;
    end if;
    execute format('update accounts_dep.h_tabel set %1$I = $1 where w_id = $2 and %2$I = $3 and month = $4 '
                   'and year = $5 and %1$I is distinct from $1', cell, key_column)
      using wanted, worker, row_key, row_month, row_year;
end $$;

-- The day sync as the program asks for it after writing entries: those who write entries may.
create or replace function accounts_dep.sync_day(source text, worker integer, row_key integer, on_day date)
returns void
language plpgsql security definer set search_path = pg_catalog, pg_temp as $$
begin
    perform accounts_dep.require_role(array['full', 'foreman'], 'табель пишется только по записям журнала');
    perform accounts_dep.sync_cell(source, worker, row_key, on_day);
end $$;

-- A save holds the operation its entry names until it commits, so that a deletion of the operation on
-- another workstation waits and then finds the entry. Locking a row needs a right to change it, which those
-- who add entries do not have on operations: the owner locks it for them. False when the operation is gone.
create or replace function accounts_dep.hold_operation(o integer) returns boolean
language plpgsql security definer set search_path = pg_catalog, pg_temp as $$
begin
    perform 1 from accounts_dep.oper where id = o for key share;
    return found;
end $$;

-- At commit, every cell a group's login changed entries of is brought in step, whether the program wrote
-- them or someone with plain SQL did: a foreman's entry always shows in the timesheet. The program has synced
-- them already, so this finds nothing to write. The legacy import (full access) keeps the former timesheet
-- as it was and says so with tabel.keep_timesheet. Sessions of the administrator are left alone.
create or replace function accounts_dep.entry_cells_follow() returns trigger
language plpgsql security definer set search_path = pg_catalog, pg_temp as $$
declare
    r record;
begin
    if accounts_dep.caller_role() is null
       or (accounts_dep.caller_role() = 'full' and current_setting('tabel.keep_timesheet', true) = 'on') then
        return null;
    end if;
    -- An acceptance, a price or a quantity leaves the hours where they were. (Each table's columns are
    -- named only in its own branch: PL/pgSQL resolves them when a statement first runs.)
    if tg_op = 'UPDATE' then
        if tg_table_name = 'smena' then
            if (old.w_id, old.smena, old.data, old.time) is not distinct from (new.w_id, new.smena, new.data, new.time) then
                return null;
            end if;
        elsif (old.id_p, old.id_o, old.d_date, old.cnt) is not distinct from (new.id_p, new.id_o, new.d_date, new.cnt) then
            return null;
        end if;
    end if;
    foreach r in array case tg_op when 'INSERT' then array[new] when 'DELETE' then array[old]
                                  else array[old, new] end loop
        if tg_table_name = 'smena' then
            if r.w_id is not null and r.smena is not null and r.data is not null then
                perform accounts_dep.sync_cell('smena', r.w_id, r.smena, r.data);
            end if;
        elsif r.id_p is not null and r.id_o is not null and r.d_date is not null then
            perform accounts_dep.sync_cell('fatigue', r.id_p::integer, r.id_o::integer, r.d_date);
        end if;
    end loop;
    return null;
end $$;

create constraint trigger entry_cells_follow after insert or update or delete on accounts_dep.smena
    deferrable initially deferred for each row execute function accounts_dep.entry_cells_follow();
create constraint trigger entry_cells_follow after insert or update or delete on accounts_dep.fatigue
    deferrable initially deferred for each row execute function accounts_dep.entry_cells_follow();

-- The month rebuild, one step at a time so the program can show its progress. The caller holds the
-- month-wide lock (the program's locking rule); a closed month is refused by the timesheet's triggers.
-- The journal's rows (i_type 0) of a shift without entries in the month, and those without a shift, go.
create or replace function accounts_dep.rebuild_month_drop_idle(y integer, m integer) returns integer
language plpgsql security definer set search_path = pg_catalog, pg_temp as $$
declare
    first date := make_date(y, m, 1);
    dropped integer;
begin
    perform accounts_dep.require_role(array['full'], 'перестроить табель');
    delete from accounts_dep.h_tabel h
     where h.month = m and h.year = y and h.i_type = 0
       and not exists (select 1 from accounts_dep.smena s
                        where s.data >= first and s.data < (first + interval '1 month')::date
                          and s.smena = h.smena and s.w_id is not null);
    get diagnostics dropped = row_count;
    return dropped;
end $$;

-- One shift's rows of the month at once: the hours of each day summed per worker and spread over d1..d31;
-- of the journal's rows each worker keeps one (the oldest), updated where a day differs; the others go, and
-- a worker without a row gets one.
create or replace function accounts_dep.rebuild_month_shift(y integer, m integer, shift integer) returns integer
language plpgsql security definer set search_path = pg_catalog, pg_temp as $$
declare
    days text;
    columns text;
    current_days text;
    assign text;
    wanted_days text;
    written integer;
begin
    perform accounts_dep.require_role(array['full'], 'перестроить табель');
    select string_agg(format('max(tim) filter (where day=%s) as d%s', n, n), ', ' order by n),
           string_agg(format('d%s', n), ', ' order by n),
           string_agg(format('h.d%s', n), ', ' order by n),
           string_agg(format('d%s=w.d%s', n, n), ', ' order by n),
           string_agg(format('w.d%s', n), ', ' order by n)
      into days, columns, current_days, assign, wanted_days
      from generate_series(1, 31) n;
    execute format($sql$with days as (
  select w_id, extract(day from data)::int as day, coalesce(sum(time),0) as tim
  from accounts_dep.smena
  where data>=$1 and data<$2 and smena=$3 and w_id is not null
  group by w_id, data),
wanted as (
  select w_id, %2$s from days group by w_id),
kept as (
  select distinct on (w_id) id, w_id from accounts_dep.h_tabel
  where month=$4 and year=$5 and smena=$3 and i_type=0 and w_id in (select w_id from wanted)
  order by w_id, id),
dropped as (
  delete from accounts_dep.h_tabel
  where month=$4 and year=$5 and smena=$3 and i_type=0 and id not in (select id from kept)
  returning 1),
changed as (
  update accounts_dep.h_tabel h set %4$s
  from kept k join wanted w using (w_id)
  where h.id=k.id and (%3$s) is distinct from (%5$s)
  returning 1),
added as (
  insert into accounts_dep.h_tabel(smena, w_id, month, year, %1$s)
  select $3, w.w_id, $4, $5, %5$s
  from wanted w where w.w_id not in (select w_id from kept)
  returning 1)
select (select count(*) from dropped) + (select count(*) from changed) + (select count(*) from added)$sql$,
        columns, days, current_days, assign, wanted_days)
    into written
    using make_date(y, m, 1), (make_date(y, m, 1) + interval '1 month')::date, shift, m, y;
    return written;
end $$;

-- "Расчитать ср.сд.": the rate of every work at the average piece rate (kind 7778) of the month becomes
-- the worker's average pay per hour on the group's products in the journal of the month.
create or replace function accounts_dep.set_average_rates(y integer, m integer) returns void
language plpgsql security definer set search_path = pg_catalog, pg_temp as $$
declare
    month_start date := make_date(y, m, 1);
    next_month date := (make_date(y, m, 1) + interval '1 month')::date;
begin
    perform accounts_dep.require_role(array['full'], 'расчёт средних расценок');
    UPDATE accounts_dep.fatigue f SET price=coalesce((select case when coalesce(sum(s.time),0)::numeric(15,2)=0 then 0
    else  coalesce(sum((s.kol_vo-s.brak)*s.cena)/sum(time),0)::numeric(15,2) end as price  from cmn_classifier.item i,
    accounts_dep.smena s, accounts_dep.izdel gas, accounts_dep.person p where i.id_level =2 and s.i_id = gas.id and
    gas.id_class_item =i.id  and s.data<next_month and s.data>=month_start and p.id=s.w_id and p.id=f.id_p and
    i.id=f.id_nom group by i.s_caption, i.id, p.id order by fio),0) where i_mnth = m and i_year = y and
    id_o =7778;
end $$;

-- Closing and reopening a month: the full-access group only, which the trigger on closed_month checks with
-- its own message for every other caller.
create or replace function accounts_dep.close_month(y integer, m integer) returns boolean
language plpgsql security definer set search_path = pg_catalog, pg_temp as $$
begin
    insert into accounts_dep.closed_month(year, month) values (y, m) on conflict do nothing;
    return found;
end $$;

create or replace function accounts_dep.reopen_month(y integer, m integer) returns boolean
language plpgsql security definer set search_path = pg_catalog, pg_temp as $$
begin
    delete from accounts_dep.closed_month where year = y and month = m;
    return found;
end $$;

-- The history records who, as the server knows it: the login (session_user), the client's address and the
-- login's group; the workstation name is the program's word, kept beside them.
alter table accounts_dep.history add column if not exists client_addr inet;
alter table accounts_dep.history alter column client_addr set default inet_client_addr();

create or replace function accounts_dep.history_record() returns trigger
language plpgsql security definer set search_path = pg_catalog, pg_temp as $$
declare
    host text := coalesce(nullif(current_setting('tabel.workstation', true), ''), host(inet_client_addr()), 'local');
    access_role text := accounts_dep.caller_role();
    tx bigint := txid_current();
    db_role text := session_user;
begin
    if tg_op = 'INSERT' then
        insert into accounts_dep.history(workstation, role, db_user, txid, table_name, row_id, action, new_values)
        select host, access_role, db_role, tx, tg_table_name, n.id, 'I', row_to_json(n) from new_rows n;
    elsif tg_op = 'UPDATE' then
        insert into accounts_dep.history(workstation, role, db_user, txid, table_name, row_id, action, old_values,
                                         new_values)
        select host, access_role, db_role, tx, tg_table_name, n.id, 'U', row_to_json(o), row_to_json(n)
          from old_rows o join new_rows n on n.id = o.id
         where o is distinct from n;
    else
        insert into accounts_dep.history(workstation, role, db_user, txid, table_name, row_id, action, old_values)
        select host, access_role, db_role, tx, tg_table_name, o.id, 'D', row_to_json(o) from old_rows o;
    end if;
    return null;
end $$;

-- Every function of the schema resolves names in pg_catalog only, whoever calls it.
do $$
declare
    f regprocedure;
begin
    for f in select p.oid::regprocedure from pg_proc p where p.pronamespace = 'accounts_dep'::regnamespace loop
        execute format('alter function %s set search_path = pg_catalog, pg_temp', f);
        execute format('alter function %s owner to tabel_owner', f);
        execute format('revoke all on function %s from public', f);
    end loop;
end $$;

-- The grants.
grant usage on schema accounts_dep to sys, tabel_reporting, tabel_foreman, tabel_warehouse, tabel_full;
grant select on accounts_dep.ver, accounts_dep.schema_version to sys;
grant select on all tables in schema accounts_dep to tabel_reporting, tabel_foreman, tabel_warehouse, tabel_full;
-- Functions the triggers and the program's reads call as the caller.
grant execute on function accounts_dep.caller_is_administrator(), accounts_dep.caller_role(), accounts_dep.session_role(),
    accounts_dep.require_role(text[], text), accounts_dep.month_caption(integer, integer),
    accounts_dep.refuse_closed_month(integer, integer), accounts_dep.raise_build_version(integer, integer)
    to tabel_reporting, tabel_foreman, tabel_warehouse, tabel_full;
grant execute on function accounts_dep.closed_month_guard(), accounts_dep.closed_month_truncate_guard(),
    accounts_dep.change_notice(), accounts_dep.norm_keeps_list_price(), accounts_dep.history_append_only(),
    accounts_dep.closed_month_by_full_access()
    to tabel_reporting, tabel_foreman, tabel_warehouse, tabel_full;
grant execute on function accounts_dep.sync_day(text, integer, integer, date), accounts_dep.hold_operation(integer)
    to tabel_foreman, tabel_full;
grant execute on function accounts_dep.rebuild_month_drop_idle(integer, integer),
    accounts_dep.rebuild_month_shift(integer, integer, integer), accounts_dep.set_average_rates(integer, integer)
    to tabel_full;
grant execute on function accounts_dep.close_month(integer, integer), accounts_dep.reopen_month(integer, integer)
    to tabel_reporting, tabel_foreman, tabel_warehouse, tabel_full;

-- The foreman adds journal and maintenance entries; the warehouse accepts them.
grant insert on accounts_dep.smena, accounts_dep.fatigue to tabel_foreman;
grant update (ok) on accounts_dep.smena to tabel_warehouse;
-- Full access: the entries, the reference books, and the legacy import, which replaces the journal's
-- timesheet rows with the former ones and moves the identities past the ids it brings.
grant insert, update, delete on accounts_dep.smena, accounts_dep.fatigue, accounts_dep.person, accounts_dep.oper,
    accounts_dep.norm, accounts_dep.vid_oper to tabel_full;
grant insert, delete on accounts_dep.h_tabel to tabel_full;
grant usage, select, update on all sequences in schema accounts_dep to tabel_full;

-- The ERP's relations: what the groups read and the product editor writes. These grants are the ERP's
-- administrator's to give; where this upgrade may not give them, it says so and goes on, and the
-- administrator's guide lists them.
do $$
declare
    s text;
begin
    begin
        foreach s in array array['cmn_contractor', 'cmn_gds_and_srv', 'cmn_classifier', 'hrms_staffpos',
                                 'cmn_department', 'adm_role'] loop
            execute format('grant usage on schema %I to tabel_owner, tabel_reporting, tabel_foreman, tabel_warehouse, '
                           'tabel_full', s);
            execute format('grant select on all tables in schema %I to tabel_owner, tabel_reporting, tabel_foreman, '
                           'tabel_warehouse, tabel_full', s);
            execute format('revoke all on all tables in schema %I from sys', s);
            execute format('revoke all on schema %I from sys', s);
        end loop;
        grant insert, update, delete on cmn_gds_and_srv.gds_and_srv to tabel_full;
        revoke all on all sequences in schema cmn_gds_and_srv from sys;
        grant usage, select, update on sequence cmn_gds_and_srv.gds_and_srv_id_seq to tabel_full;
    exception when insufficient_privilege or undefined_table or invalid_schema_name then
        raise warning 'Права на таблицы ERP не выданы (%): их выдаёт администратор ERP, см. руководство.', sqlerrm;
    end;
end $$;
