-- present when: to_regclass('accounts_dep.smena_w_id_data_idx') is not null
-- Index on the journal by worker and date.
--
-- The piecework timesheet sums each worker's hours and pay of the month with
--     where s.data < :d_date1 and s.data >= :d_date2 and s.w_id = p.id
-- three times per worker. The journal's own index leads with the date, so
-- without this one every worker's sums read the whole month of every worker:
-- the timesheet's time grows with workers times entries. With it, each sum
-- reads only that worker's entries of the month. The day sync finds a
-- worker's entries of one day the same way.
--
-- A file of its own, so that a database already in use gets it by applying
-- this file alone.

create index if not exists smena_w_id_data_idx
    on accounts_dep.smena (w_id, data);
