-- Change notices: every workstation that shows a date of the journal, a date of
-- the maintenance works or a month of the timesheet learns that another writer
-- changed it, and re-reads what it shows.
--
-- The triggers announce each changed row on the channel tabel_changes, so that
-- writers outside the program (an import, a manual correction) are seen too.
-- The payload names only what a screen needs to tell whether the change
-- concerns it:
--     smena YYYY-MM-DD SHIFT      a journal entry of that date and shift
--     fatigue YYYY-MM-DD          a maintenance entry of that date
--     h_tabel YYYY MM             a timesheet row of that month
-- A row moved to another date or month announces both the old and the new one.
-- PostgreSQL delivers identical notices of one transaction once, so a month
-- rebuild or an import of thousands of rows sends a handful of notices, and
-- only when it commits.

set client_encoding = 'UTF8';

create function accounts_dep.smena_notice() returns trigger
language plpgsql as $$
begin
    if tg_op in ('UPDATE', 'DELETE') then
        perform pg_notify('tabel_changes', format('smena %s %s', to_char(old.data, 'YYYY-MM-DD'), old.smena));
    end if;
    if tg_op in ('INSERT', 'UPDATE') then
        perform pg_notify('tabel_changes', format('smena %s %s', to_char(new.data, 'YYYY-MM-DD'), new.smena));
    end if;
    return null;
end $$;

create trigger smena_notice
    after insert or update or delete on accounts_dep.smena
    for each row execute function accounts_dep.smena_notice();

create function accounts_dep.fatigue_notice() returns trigger
language plpgsql as $$
begin
    if tg_op in ('UPDATE', 'DELETE') then
        perform pg_notify('tabel_changes', format('fatigue %s', to_char(old.d_date, 'YYYY-MM-DD')));
    end if;
    if tg_op in ('INSERT', 'UPDATE') then
        perform pg_notify('tabel_changes', format('fatigue %s', to_char(new.d_date, 'YYYY-MM-DD')));
    end if;
    return null;
end $$;

create trigger fatigue_notice
    after insert or update or delete on accounts_dep.fatigue
    for each row execute function accounts_dep.fatigue_notice();

create function accounts_dep.h_tabel_notice() returns trigger
language plpgsql as $$
begin
    if tg_op in ('UPDATE', 'DELETE') then
        perform pg_notify('tabel_changes', format('h_tabel %s %s', old.year, old.month));
    end if;
    if tg_op in ('INSERT', 'UPDATE') then
        perform pg_notify('tabel_changes', format('h_tabel %s %s', new.year, new.month));
    end if;
    return null;
end $$;

create trigger h_tabel_notice
    after insert or update or delete on accounts_dep.h_tabel
    for each row execute function accounts_dep.h_tabel_notice();
