-- A workshop's database at full size, for timing the program's slow paths.
--
-- Load onto a fresh database after data/sql:
--     psql -v entries=1000000 -v ON_ERROR_STOP=1 -f bench/generate.sql
-- entries is about how many journal entries to make (the result is within a
-- fraction of a percent of it). Five years, 2020 to 2024, Sundays off; the
-- workshop grows from 80 to 400 workers over them, among 3,400 ERP persons;
-- every worker makes about the same number of entries a working day, so the
-- busiest days come last. The hours timesheet is built from the journal and
-- the maintenance works, as the day sync would have kept it.
--
-- Every "random" choice is a hash of the row's keys: the same size gives the
-- same database, run after run.

set client_encoding = 'UTF8';
\if :{?entries}
\else
\set entries 1000000
\endif

-- A number in 0 .. n-1 derived from a key.
create function pg_temp.rnd(k text, n integer) returns integer
language sql immutable as
$$ select (abs(hashtext(k)::bigint) % n)::integer $$;

-- Nomenclature groups and products ------------------------------------------------

insert into cmn_classifier.item (id, id_classifier, id_level, s_code, s_caption, s_description,
                                 b_excluded, d_excluded_date, id_parent)
select 1000, 1, 1, '1', 'Продукция', '', false, null::date, null
union all
select 1100 + g, 1, 2, '1.' || g, 'Группа ' || g, '', false, null, 1000
  from generate_series(1, 8) g;

-- 80 products, ten a group, as the product editor writes them (unit 6).
insert into cmn_gds_and_srv.gds_and_srv (s_caption, s_description, id_msm_bs, massa, id_class_item)
select (array['Вагонка', 'Плинтус', 'Щит', 'Дверь', 'Доска пола', 'Брусок', 'Ступень', 'Наличник'])[1 + g / 10]
       || ' ' || (10 + g % 10) || 'х' || (90 + 10 * (g % 7)) || 'х' || (2000 + 500 * (g % 3)),
       '', 6, 0.05 * (1 + g % 9), 1101 + g / 10
  from generate_series(0, 79) g;

-- Operation kinds; every product goes through six of them.
insert into accounts_dep.vid_oper (vid)
select unnest(array['Раскрой', 'Строжка', 'Торцовка', 'Фрезеровка', 'Сращивание', 'Склейка',
                    'Шлифовка', 'Сборка', 'Грунтовка', 'КРАСКА распыл', 'Лакировка', 'Упаковка']);

insert into accounts_dep.oper (vid, naimen, i_id, cena_new)
select v.id, (k % 2)::smallint, z.id, 0
  from accounts_dep.izdel z
 cross join generate_series(0, 5) k
  join (select id, row_number() over (order by id) - 1 as n
          from accounts_dep.vid_oper where id < 7777) v
    on v.n = (pg_temp.rnd('kind:' || z.id, 12) + 2 * k) % 12
 order by z.id, k;

insert into accounts_dep.norm (o_id, norma, price, prize)
select o.id, 100 + pg_temp.rnd('norma:' || o.id, 900),
       round((1 + pg_temp.rnd('price:' || o.id, 20000) / 100.0)::numeric, 2), 0
  from accounts_dep.oper o
 where o.i_id <> 7777;

create temp table bench_op as
select o.id as op_id, o.i_id, n.price, row_number() over (order by o.id) - 1 as idx
  from accounts_dep.oper o
  join accounts_dep.norm n on n.o_id = o.id
 where o.i_id <> 7777;

-- Persons ---------------------------------------------------------------------------
-- 3,000 ERP persons that are not workers; ids and codes from 100001, apart from
-- every worker id.
insert into cmn_contractor.person (id, s_caption, s_code)
select 100000 + g,
       (array['Абрамов', 'Белов', 'Виноградов', 'Гусев', 'Денисов', 'Ершов', 'Жуков', 'Зуев',
              'Ильин', 'Калинин', 'Лазарев', 'Медведев', 'Назаров', 'Осипов', 'Панов', 'Рябов'])
           [1 + pg_temp.rnd('surname:' || g, 16)]
       || ' ' || chr(1040 + pg_temp.rnd('n:' || g, 32)) || '.' || chr(1040 + pg_temp.rnd('p:' || g, 32)) || '.',
       (100000 + g)::text
  from generate_series(1, 3000) g;

-- 400 workers; the trigger gives each an ERP person with the worker's id as code.
insert into accounts_dep.person (id, fio, s_staffpos_hl)
select g,
       (array['Иванов', 'Петров', 'Сидоров', 'Кузнецов', 'Смирнов', 'Попов', 'Васильев', 'Соколов',
              'Михайлов', 'Новиков', 'Фёдоров', 'Морозов', 'Волков', 'Лебедев', 'Семёнов', 'Егоров',
              'Козлов', 'Степанов', 'Николаев', 'Орлов'])[1 + g % 20]
       || ' ' || chr(1040 + pg_temp.rnd('name:' || g, 32)) || '.' || chr(1040 + pg_temp.rnd('patr:' || g, 32)) || '.',
       'Станочник'
  from generate_series(1, 400) g;
select setval(pg_get_serial_sequence('accounts_dep.person', 'id'), 400) as person_seq \gset

-- Calendar and workers on it --------------------------------------------------------

create temp table bench_day as
select d::date as day, (row_number() over (order by d) - 1)::integer as n
  from generate_series(date '2020-01-01', date '2024-12-31', interval '1 day') d
 where extract(isodow from d) < 7;

-- Worker w is hired on the day the workshop grows to w workers.
create temp table bench_worker_day as
select d.day, w
  from bench_day d
 cross join lateral generate_series(1, 80 + (320 * d.n / (select max(n) from bench_day))) w;

-- Entries per worker and day: the size spread evenly, whole entries chosen by hash.
select :entries::numeric / count(*) as per_worker_day from bench_worker_day \gset

insert into accounts_dep.smena (w_id, i_id, o_id, cena, kol_vo, brak, data, smena, color, time, vvod, ok, prize)
select wd.w,
       o.i_id,
       o.op_id,
       o.price::double precision,
       kol,
       (kol * pg_temp.rnd('brak:' || k, 3) / 100)::smallint,
       wd.day,
       -- a worker keeps the shift of his team for the week; overtime is one entry in twenty
       case when pg_temp.rnd('ot:' || k, 20) = 0 then 4
            else 1 + (wd.w + extract(week from wd.day)::integer) % 3 end,
       case when pg_temp.rnd('col:' || k, 10) = 0 then 1 + pg_temp.rnd('ral:' || k, 9000) else 0 end,
       1 + pg_temp.rnd('time:' || k, 4),
       wd.day + time '16:00',
       case when pg_temp.rnd('ok:' || k, 25) = 0 then 'no' else 'ok' end,
       0
  from bench_worker_day wd
 cross join lateral generate_series(1, floor(:per_worker_day)::integer
        + case when pg_temp.rnd('extra:' || wd.day || ':' || wd.w, 1000) < 1000 * (:per_worker_day - floor(:per_worker_day))
               then 1 else 0 end) e
 cross join lateral (select wd.day || ':' || wd.w || ':' || e as k) key
 cross join lateral (select 10 + pg_temp.rnd('kol:' || k, 300) as kol) q
  join bench_op o on o.idx = pg_temp.rnd('op:' || wd.w || ':' || extract(month from wd.day) || ':' || e,
                                         (select count(*)::integer from bench_op))
 order by wd.day, wd.w, e;

-- Maintenance works: one worker-day in fifty, by the hour or at the average rate.
insert into accounts_dep.fatigue (id_nom, id_o, id_p, d_date, i_mnth, i_year, i_smena, cnt, price)
select 1101 + pg_temp.rnd('nom:' || wd.day || ':' || wd.w, 8),
       case when pg_temp.rnd('kind:' || wd.day || ':' || wd.w, 2) = 0 then 7777 else 7778 end,
       wd.w, wd.day, extract(month from wd.day), extract(year from wd.day), 1,
       1 + pg_temp.rnd('cnt:' || wd.day || ':' || wd.w, 8), 250
  from bench_worker_day wd
 where pg_temp.rnd('fatigue:' || wd.day || ':' || wd.w, 50) = 0;

-- The hours timesheet as the day sync keeps it ------------------------------------------

insert into accounts_dep.h_tabel (w_id, smena, month, year, i_type,
    d1, d2, d3, d4, d5, d6, d7, d8, d9, d10, d11, d12, d13, d14, d15, d16,
    d17, d18, d19, d20, d21, d22, d23, d24, d25, d26, d27, d28, d29, d30, d31)
select w_id, smena, month, year, i_type,
       max(h) filter (where dd = 1),  max(h) filter (where dd = 2),  max(h) filter (where dd = 3),
       max(h) filter (where dd = 4),  max(h) filter (where dd = 5),  max(h) filter (where dd = 6),
       max(h) filter (where dd = 7),  max(h) filter (where dd = 8),  max(h) filter (where dd = 9),
       max(h) filter (where dd = 10), max(h) filter (where dd = 11), max(h) filter (where dd = 12),
       max(h) filter (where dd = 13), max(h) filter (where dd = 14), max(h) filter (where dd = 15),
       max(h) filter (where dd = 16), max(h) filter (where dd = 17), max(h) filter (where dd = 18),
       max(h) filter (where dd = 19), max(h) filter (where dd = 20), max(h) filter (where dd = 21),
       max(h) filter (where dd = 22), max(h) filter (where dd = 23), max(h) filter (where dd = 24),
       max(h) filter (where dd = 25), max(h) filter (where dd = 26), max(h) filter (where dd = 27),
       max(h) filter (where dd = 28), max(h) filter (where dd = 29), max(h) filter (where dd = 30),
       max(h) filter (where dd = 31)
  from (select w_id, smena, extract(month from data)::smallint as month, extract(year from data)::smallint as year,
               0 as i_type, extract(day from data)::integer as dd, sum(time)::smallint as h
          from accounts_dep.smena
         group by w_id, smena, data
        union all
        select id_p::integer, null, extract(month from d_date)::smallint, extract(year from d_date)::smallint,
               id_o::integer, extract(day from d_date)::integer, sum(cnt)::smallint
          from accounts_dep.fatigue
         group by id_p, id_o, d_date) cells
 group by w_id, smena, month, year, i_type
 order by year, month, w_id, i_type, smena;

-- Vacuumed as well as analyzed: a workshop's database has been, and the timings do not share the machine
-- with the autovacuum of a table just loaded.
vacuum analyze;
-- And written out: the timings do not share the disk with the checkpoint of what was just loaded either.
checkpoint;
