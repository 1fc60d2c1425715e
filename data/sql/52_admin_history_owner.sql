-- The history of changes in the hands of a role of its own (applied by the
-- database's administrator, after 51_history.sql).
--
-- The table and the function that writes it belong to tabel_history, a role
-- nobody logs in as. The program's role keeps only the right to read the
-- history; it adds to it only through the triggers, whose function runs as its
-- owner and may not be attached to anything else. What the program's role,
-- as the owner of the schema and of the journal's tables, can still do: drop
-- the history table whole, or disable the triggers of its own tables so that
-- later writes go unrecorded; it cannot change or delete a recorded row.

do $$
begin
    if not exists (select 1 from pg_roles where rolname = 'tabel_history') then
        create role tabel_history nologin;
    end if;
end $$;

grant usage on schema accounts_dep to tabel_history;
alter table accounts_dep.history owner to tabel_history;
alter function accounts_dep.history_record() owner to tabel_history;
revoke execute on function accounts_dep.history_record() from public;
revoke all on accounts_dep.history from sys;
grant select on accounts_dep.history to sys;
