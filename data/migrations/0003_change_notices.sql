-- present when: to_regproc('accounts_dep.change_notice') is not null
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
-- One trigger function serves every table: its arguments name the columns the
-- payload carries after the table's name (dates come out of jsonb as ISO
-- dates, whatever the session's DateStyle).
-- PostgreSQL delivers identical notices of one transaction once, so a month
-- rebuild or an import of thousands of rows sends a handful of notices, and
-- only when it commits.

set client_encoding = 'UTF8';

create function accounts_dep.change_notice() returns trigger
language plpgsql as $$
declare
    changed jsonb;
begin
    foreach changed in array array[case when tg_op <> 'INSERT' then to_jsonb(old) end,
                                   case when tg_op <> 'DELETE' then to_jsonb(new) end] loop
        continue when changed is null;
        perform pg_notify('tabel_changes',
                          tg_table_name || ' ' ||
                          array_to_string(array(select coalesce(changed ->> c, '-') from unnest(tg_argv) c), ' '));
    end loop;
    return null;
end $$;

create trigger smena_notice
    after insert or update or delete on accounts_dep.smena
    for each row execute function accounts_dep.change_notice('data', 'smena');

create trigger fatigue_notice
    after insert or update or delete on accounts_dep.fatigue
    for each row execute function accounts_dep.change_notice('d_date');

create trigger h_tabel_notice
    after insert or update or delete on accounts_dep.h_tabel
    for each row execute function accounts_dep.change_notice('year', 'month');
