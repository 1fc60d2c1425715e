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
-- A NULL column is written "-". A statement that would announce more than
-- 100 rows' payloads (an import, a whole month rebuilt) announces without the
-- worker instead, as before: "smena YYYY-MM-DD SHIFT", "fatigue YYYY-MM-DD",
-- "h_tabel YYYY MM", each meaning any row of that date or month. A row moved to
-- another date or month announces both the old and the new one.

set client_encoding = 'UTF8';

drop trigger if exists smena_notice on accounts_dep.smena;
drop trigger if exists fatigue_notice on accounts_dep.fatigue;
drop trigger if exists h_tabel_notice on accounts_dep.h_tabel;

-- The rows of the statement are in old_rows and new_rows, whichever the trigger has: the query is made
-- per operation, since a transition table the trigger lacks cannot be named.
create or replace function accounts_dep.change_notice() returns trigger
language plpgsql set search_path = pg_catalog, pg_temp as $$
declare
    touched text := case tg_op when 'INSERT' then 'select * from new_rows'
                               when 'DELETE' then 'select * from old_rows'
                               else 'select * from old_rows union all select * from new_rows' end;
    coarse text;
    fine text;
    coarse_payloads text[];
    fine_payloads text[];
    payload text;
begin
    if tg_table_name = 'smena' then
        coarse := $x$'smena ' || coalesce(to_char(r.data, 'YYYY-MM-DD'), '-') || ' ' || coalesce(r.smena::text, '-')$x$;
        fine := coarse || $x$ || ' ' || coalesce(r.w_id::text, '-')$x$;
    elsif tg_table_name = 'fatigue' then
        coarse := $x$'fatigue ' || coalesce(to_char(r.d_date, 'YYYY-MM-DD'), '-')$x$;
        fine := coarse || $x$ || ' ' || coalesce(r.id_p::text, '-') || ' ' || coalesce(r.id_o::text, '-')$x$;
    elsif tg_table_name = 'h_tabel' then
        coarse := $x$'h_tabel ' || coalesce(r.year::text, '-') || ' ' || coalesce(r.month::text, '-')$x$;
        fine := coarse || $x$ || ' ' || coalesce(r.smena::text, '-') || ' ' || coalesce(r.w_id::text, '-') || ' ' ||
                 coalesce(r.i_type::text, '-')$x$;
    else
        return null;
    end if;
    execute format('select array_agg(distinct %s), array_agg(distinct %s) from (%s) r', coarse, fine, touched)
       into coarse_payloads, fine_payloads;
    foreach payload in array case when cardinality(fine_payloads) <= 100 then fine_payloads
                                  else coalesce(coarse_payloads, '{}') end loop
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
