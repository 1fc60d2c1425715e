-- present when: to_regclass('accounts_dep.history') is not null
-- History of changes: every insert, update and delete of journal entries,
-- maintenance entries, timesheet rows, norms, operations, kinds, workers and
-- closed months, recorded by triggers with when, from which workstation, under
-- which access role, and the row's values before and after.
--
-- The program tells its session the workstation (tabel.workstation, the host
-- name) and the access role (tabel.role); a session that tells nothing (an
-- older build, plain SQL) is recorded with its client address and no role.
--
-- One record per row written: the triggers run once per statement and copy its
-- rows set-wise from the statement's transition tables, so a month rebuild
-- costs one insert per statement, not one per row. An update that leaves every
-- value as it was records nothing. The rows are kept as json, not jsonb: it is
-- written several times faster, and only the screens of the history read it.
--
-- The history only grows. Here the program's role keeps no right to change or
-- delete it and a trigger refuses it; 52_admin_history_owner.sql then gives the
-- table and its writer to a role of their own, so the program's role may add
-- to it only through these triggers.

set client_encoding = 'UTF8';

create table accounts_dep.history (
    id          bigint generated always as identity primary key,
    changed_at  timestamptz not null default now(),
    workstation text,           -- host name the program gave, else the client address
    role        text,           -- full, foreman, warehouse, reporting; NULL: not said
    db_user     text not null default session_user,
    txid        bigint not null default txid_current(), -- one user action = one transaction
    table_name  text not null,
    row_id      integer not null,
    action      char(1) not null check (action in ('I', 'U', 'D')),
    old_values  json,           -- the row as it was (no value for an insert)
    new_values  json            -- the row as it became (no value for a deletion)
);

create index history_row_idx on accounts_dep.history (table_name, row_id, id);
create index history_changed_at_idx on accounts_dep.history (changed_at);

-- Writes the history of one statement. Security definer: once the table has an
-- owner of its own, this function (of that owner) is the only way in.
create function accounts_dep.history_record() returns trigger
language plpgsql security definer set search_path = pg_catalog, pg_temp as $$
declare
    host text := coalesce(nullif(current_setting('tabel.workstation', true), ''), host(inet_client_addr()), 'local');
    access_role text := nullif(current_setting('tabel.role', true), '');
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

-- closed_month has no id: its rows are named by year * 100 + month.
alter table accounts_dep.closed_month add column id integer generated always as (year * 100 + month) stored;

do $$
declare
    t text;
begin
    foreach t in array array['smena', 'fatigue', 'h_tabel', 'norm', 'oper', 'vid_oper', 'person', 'closed_month'] loop
        execute format('create trigger history_insert after insert on accounts_dep.%I '
                       'referencing new table as new_rows for each statement '
                       'execute function accounts_dep.history_record()', t);
        execute format('create trigger history_update after update on accounts_dep.%I '
                       'referencing old table as old_rows new table as new_rows for each statement '
                       'execute function accounts_dep.history_record()', t);
        execute format('create trigger history_delete after delete on accounts_dep.%I '
                       'referencing old table as old_rows for each statement '
                       'execute function accounts_dep.history_record()', t);
    end loop;
end $$;

-- Append-only for the program's role.
create function accounts_dep.history_append_only() returns trigger
language plpgsql as $$
begin
    raise exception using
        errcode = 'TB003',
        message = 'История изменений только пополняется: её записи нельзя изменить или удалить.';
end $$;

create trigger history_append_only before update or delete on accounts_dep.history
    for each row execute function accounts_dep.history_append_only();
create trigger history_append_only_truncate before truncate on accounts_dep.history
    for each statement execute function accounts_dep.history_append_only();

revoke update, delete, truncate on accounts_dep.history from current_user;
