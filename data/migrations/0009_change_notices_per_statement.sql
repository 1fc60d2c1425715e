-- Change notices once per statement, naming what changed down to the worker.
--
-- The notices of 0003 were sent by a trigger on every row, which serialised the
-- whole row first: an import or a rebuild paid for it row by row. Now one
-- trigger per table and statement reads the statement's transition tables and
-- sends each distinct payload once. The payloads keep their beginning, which
-- every workstation reads, and add what a timesheet needs to re-read only the
-- rows of the workers named:
--     smena YYYY-MM-DD SHIFT WORKER        a journal entry of that date and shift
--     fatigue YYYY-MM-DD WORKER KIND       a maintenance entry of that date
--     h_tabel YYYY MM SHIFT WORKER KIND    a timesheet row of that month
-- A NULL column is written "-". Once a transaction would have announced more
-- than 100 payloads with workers (a statement of many rows: a whole month
-- rebuilt; or many statements of a row each: an import), it announces without
-- the worker instead, as before: "smena YYYY-MM-DD SHIFT", "fatigue
-- YYYY-MM-DD", "h_tabel YYYY MM", each meaning any row of that date or month.
-- A row moved to another date or month announces both the old and the new one.
-- Past 1,000 payloads in all (an import of years) the transaction announces
-- once, with an empty payload, that anything may have changed, and nothing more:
-- every workstation reads again what it shows, once.

set client_encoding = 'UTF8';

drop trigger if exists smena_notice on accounts_dep.smena;
drop trigger if exists fatigue_notice on accounts_dep.fatigue;
drop trigger if exists h_tabel_notice on accounts_dep.h_tabel;

create or replace function accounts_dep.change_notice() returns trigger
language plpgsql as $$
-- No search_path of its own: setting one at every call and putting the caller's back cost more than the rest of
-- the function (measured: an import written a row a statement took 1.4 times as long with it), and every
-- statement of an import calls it. It names its tables with their schema and runs with its caller's rights, so
-- a caller's search_path gives it nothing the caller could not do.
declare
    -- What this transaction has announced so far: a count of payloads, or "all" once it told every
    -- workstation to read everything again (a session's own value that is neither counts as none).
    said text := current_setting('tabel.notices', true);
    sent integer := case when said ~ '^[0-9]{1,9}$' then said::integer else 0 end;
    coarse text[];
    fine text[];
    more_coarse text[];
    more_fine text[];
    payload text;
begin
    if said = 'all' then
        return null;
    end if;
    -- Each query names only a transition table its trigger has, and its plan is kept for the next statement:
    -- an import writes a row a statement.
    if tg_table_name = 'smena' then
        if tg_op <> 'DELETE' then
            select array_agg(distinct p.coarse), array_agg(distinct p.coarse || p.rest) filter (where sent < 100) into coarse, fine
              from (select 'smena ' || coalesce(to_char(r.data, 'YYYY-MM-DD'), '-') || ' ' || coalesce(r.smena::text, '-') as coarse,
                           ' ' || coalesce(r.w_id::text, '-') as rest from new_rows r) p;
        end if;
        if tg_op <> 'INSERT' then
            select array_agg(distinct p.coarse), array_agg(distinct p.coarse || p.rest) filter (where sent < 100) into more_coarse, more_fine
              from (select 'smena ' || coalesce(to_char(r.data, 'YYYY-MM-DD'), '-') || ' ' || coalesce(r.smena::text, '-') as coarse,
                           ' ' || coalesce(r.w_id::text, '-') as rest from old_rows r) p;
        end if;
    elsif tg_table_name = 'fatigue' then
        if tg_op <> 'DELETE' then
            select array_agg(distinct p.coarse), array_agg(distinct p.coarse || p.rest) filter (where sent < 100) into coarse, fine
              from (select 'fatigue ' || coalesce(to_char(r.d_date, 'YYYY-MM-DD'), '-') as coarse,
                           ' ' || coalesce(r.id_p::text, '-') || ' ' || coalesce(r.id_o::text, '-') as rest from new_rows r) p;
        end if;
        if tg_op <> 'INSERT' then
            select array_agg(distinct p.coarse), array_agg(distinct p.coarse || p.rest) filter (where sent < 100) into more_coarse, more_fine
              from (select 'fatigue ' || coalesce(to_char(r.d_date, 'YYYY-MM-DD'), '-') as coarse,
                           ' ' || coalesce(r.id_p::text, '-') || ' ' || coalesce(r.id_o::text, '-') as rest from old_rows r) p;
        end if;
    elsif tg_table_name = 'h_tabel' then
        if tg_op <> 'DELETE' then
            select array_agg(distinct p.coarse), array_agg(distinct p.coarse || p.rest) filter (where sent < 100) into coarse, fine
              from (select 'h_tabel ' || coalesce(r.year::text, '-') || ' ' || coalesce(r.month::text, '-') as coarse,
                           ' ' || coalesce(r.smena::text, '-') || ' ' || coalesce(r.w_id::text, '-') || ' ' || coalesce(r.i_type::text, '-') as rest from new_rows r) p;
        end if;
        if tg_op <> 'INSERT' then
            select array_agg(distinct p.coarse), array_agg(distinct p.coarse || p.rest) filter (where sent < 100) into more_coarse, more_fine
              from (select 'h_tabel ' || coalesce(r.year::text, '-') || ' ' || coalesce(r.month::text, '-') as coarse,
                           ' ' || coalesce(r.smena::text, '-') || ' ' || coalesce(r.w_id::text, '-') || ' ' || coalesce(r.i_type::text, '-') as rest from old_rows r) p;
        end if;
    else
        return null;
    end if;
    coarse := coalesce(coarse, '{}') || coalesce(more_coarse, '{}');
    fine := coalesce(fine, '{}') || coalesce(more_fine, '{}');
    if sent < 100 and sent + cardinality(fine) <= 100 then
        -- A save, or the first rows of a larger write: the workers.
        sent := sent + cardinality(fine);
    elsif sent + cardinality(coarse) <= 1000 then
        -- Many rows: their dates and months, and from now on no workers (the count stays at 100 or more).
        sent := greatest(sent, 100) + cardinality(coarse);
        fine := coarse;
    else
        -- An import of years: one notice of anything, then silence until the transaction ends.
        perform set_config('tabel.notices', 'all', true);
        perform pg_notify('tabel_changes', '');
        return null;
    end if;
    perform set_config('tabel.notices', sent::text, true);
    -- PostgreSQL delivers identical notices of one transaction once.
    foreach payload in array fine loop
        perform pg_notify('tabel_changes', payload);
    end loop;
    return null;
end $$;

do $$
declare
    t text;
begin
    foreach t in array array['smena', 'fatigue', 'h_tabel'] loop
        execute format('create trigger %1$s_notice_insert after insert on accounts_dep.%1$I '
                       'referencing new table as new_rows for each statement '
                       'execute function accounts_dep.change_notice()', t);
        execute format('create trigger %1$s_notice_update after update on accounts_dep.%1$I '
                       'referencing old table as old_rows new table as new_rows for each statement '
                       'execute function accounts_dep.change_notice()', t);
        execute format('create trigger %1$s_notice_delete after delete on accounts_dep.%1$I '
                       'referencing old table as old_rows for each statement '
                       'execute function accounts_dep.change_notice()', t);
    end loop;
end $$;

-- The function stays the owner's, run by the groups' statements only.
alter function accounts_dep.change_notice() owner to tabel_owner;
revoke all on function accounts_dep.change_notice() from public;
grant execute on function accounts_dep.change_notice() to tabel_reporting, tabel_foreman, tabel_warehouse, tabel_full;
