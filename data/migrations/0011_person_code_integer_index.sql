-- Index on the ERP persons' code read as an integer.
--
-- The time timesheet's lists join the timesheet rows to the ERP persons by
--     h_tabel.w_id = person.s_code::integer
-- (0002 indexes s_code::t_id, the journal's spelling, which the planner cannot
-- use for this one). When another workstation's save names a few workers, a
-- list re-reads only their rows; with this index each worker's person is one
-- index lookup instead of a cast and compare of every ERP person's code.
--
-- The table belongs to the ERP. A code that is not an integer, or an
-- administrator who does not own the table, makes the index impossible to
-- build; the lists still work without it, only slower, so the upgrade goes on
-- without it (a notice says why; the administrator's guide tells how to check).

set client_encoding = 'UTF8';

do $$
begin
    create index if not exists person_s_code_integer_idx on cmn_contractor.person ((s_code::integer));
exception when others then
    raise notice 'Индекс person_s_code_integer_idx не построен: %', sqlerrm;
end $$;
