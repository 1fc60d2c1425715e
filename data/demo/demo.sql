-- Demo data of Табель: a small woodworking shop with forty workers, about
-- twenty products and their operations, the journal of the previous month and
-- of the current month up to today, maintenance works, and the hours
-- timesheet built from them.
--
-- Load onto a fresh database made by scripts/db (the stand-in and the program's schema):
--     psql -v ON_ERROR_STOP=1 -f data/demo/demo.sql
-- Dates are taken relative to the day of loading; today always has entries in
-- all four shifts. The "random" choices are hashes of the row's keys, so the
-- same day gives the same data.

set client_encoding = 'UTF8';

-- A number in 0 .. n-1 derived from a key.
create function pg_temp.rnd(k text, n integer) returns integer
language sql immutable as
$$ select (abs(hashtext(k)::bigint) % n)::integer $$;

-- ERP lookups of the worker editor ------------------------------------------

insert into cmn_department.department (id, id_branch, id_parent, s_code, s_caption, s_description)
values (101, 1, null, '01', 'Деревообрабатывающий цех', ''),
       (102, 1, 101, '01.1', 'Участок строжки и погонажа', ''),
       (103, 1, 101, '01.2', 'Участок мебельного щита', ''),
       (104, 1, 101, '01.3', 'Участок сборки дверей', ''),
       (105, 1, 101, '01.4', 'Покрасочный участок', ''),
       (106, 1, null, '02', 'Склад готовой продукции', ''),
       (107, 1, null, '03', 'Ремонтно-механический участок', '');

insert into hrms_staffpos.staffpos (id, id_department, s_code, s_caption, d_begin, d_end, s_description)
values (201, 102, '101', 'Станочник деревообрабатывающих станков', date '2015-01-01', null, ''),
       (202, 103, '102', 'Оператор линии сращивания', date '2015-01-01', null, ''),
       (203, 104, '103', 'Столяр', date '2015-01-01', null, ''),
       (204, 104, '104', 'Сборщик изделий из древесины', date '2015-01-01', null, ''),
       (205, 105, '105', 'Маляр', date '2015-01-01', null, ''),
       (206, 106, '106', 'Упаковщик', date '2015-01-01', null, ''),
       (207, 101, '107', 'Мастер смены', date '2015-01-01', null, ''),
       (208, 107, '108', 'Слесарь-ремонтник', date '2015-01-01', null, '');

insert into adm_role.roles (id, s_name, s_caption, d_begin, d_end, b_active)
values (301, 'worker', 'Рабочий', date '2015-01-01', null, true),
       (302, 'foreman', 'Мастер', date '2015-01-01', null, true),
       (303, 'normer', 'Нормировщик', date '2015-01-01', null, true),
       (304, 'accountant', 'Бухгалтер', date '2015-01-01', null, true),
       (305, 'admin', 'Администратор', date '2015-01-01', null, true),
       (306, 'guest', 'Гость', date '2015-01-01', date '2020-12-31', false);

-- Nomenclature: level 1 sections, level 2 groups --------------------------------

insert into cmn_classifier.item (id, id_classifier, id_level, s_code, s_caption, s_description,
                                 b_excluded, d_excluded_date, id_parent)
values (1000, 1, 1, '1',    'Продукция деревообработки', '', false, null, null),
       (1101, 1, 2, '1.01', 'Вагонка',           'Вагонка, имитация бруса, блок-хаус', false, null, 1000),
       (1102, 1, 2, '1.02', 'Погонаж',           'Плинтус, наличник, уголок, раскладка', false, null, 1000),
       (1103, 1, 2, '1.03', 'Мебельный щит',     'Щит клееный, ступени', false, null, 1000),
       (1104, 1, 2, '1.04', 'Двери',             'Двери и дверные коробки', false, null, 1000),
       (1105, 1, 2, '1.05', 'Доска пола',        '', false, null, 1000),
       (1106, 1, 2, '1.06', 'Евровагонка',       'Снята с производства', true, date '2019-06-30', 1000),
       (2000, 1, 1, '2',    'Материалы', '', false, null, null),
       (2101, 1, 2, '2.01', 'Пиломатериалы',     '', false, null, 2000),
       (2102, 1, 2, '2.02', 'Лакокрасочные материалы', '', false, null, 2000);

-- Goods that are not products (other units): the products list must not show them.
insert into cmn_gds_and_srv.gds_and_srv (s_caption, s_description, id_msm_bs, massa, id_class_item)
values ('Доска обрезная 50х150х6000, сосна', 'Сорт 1-3', 13, null, 2101),
       ('Брус 100х100х6000, сосна', '', 13, null, 2101),
       ('Эмаль ПФ-115 белая', '', 11, null, 2102),
       ('Грунт ГФ-021 серый', '', 11, null, 2102),
       ('Лак НЦ-218', '', 11, null, 2102);

-- Products -------------------------------------------------------------------------

create temp table demo_product (grp numeric, marka text, massa numeric);
insert into demo_product values
    (1101, 'Вагонка ш/с 12,5х96х3000', 0.1),
    (1101, 'Вагонка ш/с 12,5х96х2000', 0.1),
    (1101, 'Вагонка штиль 14х120х3000', 0.125),
    (1101, 'Имитация бруса 20х146х6000', 0.25),
    (1101, 'Блок-хаус 36х190х6000', 0.5),
    (1102, 'Плинтус 40х3000', 0.05),
    (1102, 'Наличник 70х2200', 0.05),
    (1102, 'Уголок 30х30х2500', 0.05),
    (1102, 'Галтель 25х2500', 0.05),
    (1102, 'Раскладка 20х2500', 0.05),
    (1103, 'Щит 18х200х1200', 0.2),
    (1103, 'Щит 18х400х2000', 0.5),
    (1103, 'Щит 40х600х3000', 1.5),
    (1103, 'Ступень 40х300х1200', 0.4),
    (1104, 'Дверь ДГ 700х2000', 2),
    (1104, 'Дверь ДГ 800х2000', 2),
    (1104, 'Дверь ДО 800х2000 (стекло)', 2.5),
    (1104, 'Дверь ДГ "Классика" 900х2000', 2.5),
    (1104, 'Коробка дверная 70х2070', 0.5),
    (1105, 'Доска пола 36х135х6000', 0.5),
    (1105, 'Доска пола 28х110х3000', 0.25);

-- As the product editor writes them: unit 6, empty description.
insert into cmn_gds_and_srv.gds_and_srv (s_caption, s_description, id_msm_bs, massa, id_class_item)
select marka, '', 6, massa, grp
  from demo_product
 order by grp, marka;

-- Operation kinds ------------------------------------------------------------------
-- painting: the kinds whose name holds КРАСКА in some letter case; the entry
-- editor asks for a colour for them.

create temp table demo_kind (vid text, painting boolean);
insert into demo_kind values
    ('Раскрой', false),
    ('Строжка', false),
    ('Торцовка', false),
    ('Фрезеровка', false),
    ('Сращивание', false),
    ('Склейка щита', false),
    ('Шлифовка', false),
    ('Сборка', false),
    ('Покраска (грунт)', true),
    ('КРАСКА распыл', true),
    ('Покрытие КРАСКА', true),
    ('Лакировка', false),
    ('Упаковка', false);

insert into accounts_dep.vid_oper (vid)
select vid from demo_kind order by vid;

-- Operations and norms ---------------------------------------------------------------
-- What each group's products go through: kind, result (0 finished, 1 blanks),
-- pieces per eight hours and the price of a piece for a product of average size.

create temp table demo_route (grp numeric, vid text, naimen smallint, norma integer, price numeric);
insert into demo_route values
    (1101, 'Раскрой',          1,  600,   4.50),
    (1101, 'Строжка',          0,  500,   6.20),
    (1101, 'Торцовка',         0,  900,   3.10),
    (1101, 'Упаковка',         0, 1200,   2.40),
    (1102, 'Строжка',          1,  800,   3.60),
    (1102, 'Фрезеровка',       0,  700,   4.60),
    (1102, 'Шлифовка',         0,  900,   3.30),
    (1102, 'КРАСКА распыл',    0,  400,   8.40),
    (1103, 'Раскрой',          1,  400,   7.20),
    (1103, 'Сращивание',       1,  350,   8.90),
    (1103, 'Склейка щита',     0,   60,  52.00),
    (1103, 'Шлифовка',         0,   80,  38.50),
    (1103, 'Лакировка',        0,   70,  49.00),
    (1104, 'Раскрой',          1,   40,  78.00),
    (1104, 'Сборка',           0,   12, 290.00),
    (1104, 'Шлифовка',         0,   20, 165.00),
    (1104, 'Покраска (грунт)', 0,   25, 128.00),
    (1104, 'Покрытие КРАСКА',  0,   18, 205.00),
    (1104, 'Упаковка',         0,   60,  48.00),
    (1105, 'Строжка',          0,  450,   7.40),
    (1105, 'Строжка',          1,  600,   4.80),
    (1105, 'Торцовка',         0,  700,   4.10),
    (1105, 'Упаковка',         0,  900,   3.20);

insert into accounts_dep.oper (vid, naimen, i_id, cena_new)
select v.id, r.naimen, z.id, 0
  from accounts_dep.izdel z
  join demo_route r on r.grp = z.id_class_item
  join accounts_dep.vid_oper v on v.vid = r.vid
 order by z.id, v.id, r.naimen;

-- One to three norm rows per operation: a higher norm pays a higher price and
-- a bonus. A product's size factor (0.85 .. 1.15) scales price and norm.
insert into accounts_dep.norm (o_id, norma, price, prize)
select o.id,
       round(r.norma / f.factor * (1 + 0.25 * t))::integer,
       round(r.price * f.factor * (1 + 0.1 * t), 2 + pg_temp.rnd(concat_ws(':', 'decimals', o.id, t), 3)),
       5 * t
  from accounts_dep.oper o
  join accounts_dep.izdel z on z.id = o.i_id
  join accounts_dep.vid_oper v on v.id = o.vid
  join demo_route r on r.grp = z.id_class_item and r.vid = v.vid and r.naimen = o.naimen
  cross join lateral (select 0.85 + 0.05 * pg_temp.rnd(concat_ws(':', 'size', z.marka), 7) as factor) f
  cross join lateral generate_series(0, pg_temp.rnd(concat_ws(':', 'norms', o.id), 3)) t
 order by o.id, t;

-- The operations a worker of a group can be given, numbered per group, with the
-- lowest norm price (the price of an entry before the shift and weekend
-- factors) and the norm of that row.
create temp table demo_op as
select z.id_class_item as grp,
       o.id as op_id,
       o.i_id,
       v.vid,
       k.painting,
       n.price,
       n.norma,
       row_number() over (partition by z.id_class_item order by o.i_id, o.id) - 1 as idx,
       count(*) over (partition by z.id_class_item) as gcnt
  from accounts_dep.oper o
  join accounts_dep.izdel z on z.id = o.i_id
  join accounts_dep.vid_oper v on v.id = o.vid
  join demo_kind k on k.vid = v.vid
  cross join lateral (select n.price, n.norma from accounts_dep.norm n
                       where n.o_id = o.id order by n.price, n.id limit 1) n;

-- Workers ------------------------------------------------------------------------------
-- n 1..15 and 16..30 are two day teams that swap shifts 1 and 2 every week;
-- 31..40 work the night shift 3. grp is the product group a worker works on.

create temp table demo_worker (n integer, fio text, grp numeric, dep text, id integer);
insert into demo_worker (n, fio) values
    ( 1, 'Иванов Сергей Петрович'),
    ( 2, 'Петров Алексей Николаевич'),
    ( 3, 'Сидоров Михаил Иванович'),
    ( 4, 'Кузнецова Ольга Викторовна'),
    ( 5, 'Смирнов Андрей Владимирович'),
    ( 6, 'Попов Дмитрий Сергеевич'),
    ( 7, 'Васильев Николай Александрович'),
    ( 8, 'Соколова Татьяна Михайловна'),
    ( 9, 'Михайлов Игорь Юрьевич'),
    (10, 'Новиков Павел Андреевич'),
    (11, 'Фёдоров Виктор Геннадьевич'),
    (12, 'Морозов Евгений Олегович'),
    (13, 'Волков Артём Денисович'),
    (14, 'Алексеева Наталья Петровна'),
    (15, 'Лебедев Роман Игоревич'),
    (16, 'Семёнов Константин Васильевич'),
    (17, 'Егоров Владимир Степанович'),
    (18, 'Павлова Елена Анатольевна'),
    (19, 'Козлов Максим Романович'),
    (20, 'Степанов Илья Борисович'),
    (21, 'Николаев Григорий Фёдорович'),
    (22, 'Орлова Светлана Александровна'),
    (23, 'Андреев Юрий Валентинович'),
    (24, 'Макаров Денис Евгеньевич'),
    (25, 'Никитин Антон Павлович'),
    (26, 'Захарова Ирина Сергеевна'),
    (27, 'Зайцев Олег Леонидович'),
    (28, 'Соловьёв Вадим Аркадьевич'),
    (29, 'Борисов Станислав Ильич'),
    (30, 'Яковлева Марина Дмитриевна'),
    (31, 'Григорьев Валерий Николаевич'),
    (32, 'Романов Кирилл Александрович'),
    (33, 'Воробьёв Тимур Рашидович'),
    (34, 'Сергеева Людмила Ивановна'),
    (35, 'Кузьмин Фёдор Михайлович'),
    (36, 'Фролов Георгий Витальевич'),
    (37, 'Александров Борис Евгеньевич'),
    (38, 'Дмитриева Галина Степановна'),
    (39, 'Королёв Аркадий Львович'),
    (40, 'О''Брайен Дмитрий Патрикович');

update demo_worker w
   set grp = g.grp, dep = g.dep
  from (values (0, 1101, 'Участок строжки и погонажа'),
               (1, 1102, 'Участок строжки и погонажа'),
               (2, 1103, 'Участок мебельного щита'),
               (3, 1104, 'Участок сборки дверей'),
               (4, 1105, 'Участок строжки и погонажа')) as g(k, grp, dep)
 where g.k = w.n % 5;

-- The trigger on accounts_dep.person gives every worker an ERP person.
insert into accounts_dep.person (fio, s_staffpos_hl)
select fio, dep from demo_worker order by n;

update demo_worker w set id = p.id from accounts_dep.person p where p.fio = w.fio;

-- Other ERP persons: employees of other departments and contractors. Their ids
-- and codes start at 100001, far from any worker id, so they never match a
-- worker; they are there so the journal's name lookup has realistic work.
insert into cmn_contractor.person (id, s_caption, s_code)
select 100000 + g,
       case when g % 4 = 0 then
                (array['ООО', 'АО', 'ЗАО', 'ИП'])[1 + pg_temp.rnd(concat_ws(':', 'form', g), 4)]
                || ' «' ||
                (array['Лесторг', 'Стройдвор', 'Профиль', 'Северный лес', 'Пиломатериалы',
                       'Домострой', 'Уралснаб', 'Техноторг', 'Вектор', 'Меридиан'])
                    [1 + pg_temp.rnd(concat_ws(':', 'org', g), 10)]
                || '-' || g || '»'
            else
                (array['Абрамов', 'Белов', 'Виноградов', 'Гусев', 'Денисов', 'Ершов', 'Жуков',
                       'Зуев', 'Ильин', 'Калинин', 'Лазарев', 'Медведев', 'Назаров', 'Осипов',
                       'Панов', 'Рябов', 'Савин', 'Тарасов', 'Уваров', 'Филиппов', 'Хохлов',
                       'Цветков', 'Чернов', 'Шубин', 'Щукин', 'Юдин', 'Яшин', 'Беляев',
                       'Гаврилов', 'Дорофеев'])[1 + pg_temp.rnd(concat_ws(':', 'surname', g), 30)]
                || ' ' ||
                (array['Александр', 'Борис', 'Вадим', 'Геннадий', 'Даниил', 'Егор', 'Иван',
                       'Леонид', 'Матвей', 'Никита', 'Олег', 'Пётр', 'Руслан', 'Семён',
                       'Тимофей', 'Фёдор', 'Эдуард', 'Юрий', 'Ярослав', 'Глеб'])
                    [1 + pg_temp.rnd(concat_ws(':', 'name', g), 20)]
                || ' ' ||
                (array['Александрович', 'Борисович', 'Васильевич', 'Григорьевич', 'Дмитриевич',
                       'Евгеньевич', 'Ильич', 'Кириллович', 'Львович', 'Максимович',
                       'Николаевич', 'Олегович', 'Павлович', 'Романович', 'Сергеевич'])
                    [1 + pg_temp.rnd(concat_ws(':', 'patronymic', g), 15)]
       end,
       (100000 + g)::text
  from generate_series(1, 3000) g;

-- Calendar: from the first of the previous month up to today ------------------------

create temp table demo_day as
select d::date as d,
       extract(isodow from d)::integer as dow,
       extract(week from d)::integer as week
  from generate_series((date_trunc('month', current_date)::date - interval '1 month')::date,
                       current_date, interval '1 day') d;

-- What each worker does each day: 'w' works in the journal, 'm' maintenance
-- works, '-' nothing (Sunday, absence, a Saturday off). Saturdays are worked
-- by a quarter of the workers. Today everybody works, two of them on
-- maintenance, so the journal and the maintenance list have something to show.
create temp table demo_plan as
select w.n, w.id as w_id, w.grp, dd.d, dd.dow,
       case
           when dd.d = current_date then case when w.n in (13, 27) then 'm' else 'w' end
           when dd.dow = 7 then '-'
           when pg_temp.rnd(concat_ws(':', 'absent', w.n, dd.d), 20) = 0 then '-'
           when dd.dow = 6 then
               case when pg_temp.rnd(concat_ws(':', 'saturday', w.n, dd.d), 4) = 0 then 'w' else '-' end
           when pg_temp.rnd(concat_ws(':', 'maintenance', w.n, dd.d), 25) = 0 then 'm'
           else 'w'
       end as status,
       case when w.n > 30 then 3
            when (dd.week + (w.n > 15)::integer) % 2 = 0 then 1
            else 2
       end as shift,
       case
           when dd.d = current_date and w.n % 8 = 0 then 8
           when dd.dow >= 6 then 4 + 2 * pg_temp.rnd(concat_ws(':', 'hours', w.n, dd.d), 3)
           else (array[8, 8, 8, 8, 8, 8, 6, 10, 12, 4])[1 + pg_temp.rnd(concat_ws(':', 'hours', w.n, dd.d), 10)]
       end as hours
  from demo_worker w
 cross join demo_day dd;

-- A worked day: the hours in the worker's own shift, and on some days overtime
-- (shift 4) on top of at most eight hours. Today at least five workers do
-- overtime, so shift 4 is never empty.
create temp table demo_part as
select n, w_id, grp, d, dow, shift, hours,
       1 + pg_temp.rnd(concat_ws(':', 'entries', n, d), 3) as entries
  from demo_plan
 where status = 'w'
union all
select n, w_id, grp, d, dow, 4,
       2 + pg_temp.rnd(concat_ws(':', 'overtime hours', n, d), 3),
       1
  from demo_plan
 where status = 'w' and hours <= 8
   and ((dow <= 5 and pg_temp.rnd(concat_ws(':', 'overtime', n, d), 6) = 0)
        or (d = current_date and n % 8 = 0));

-- Journal ---------------------------------------------------------------------------------
-- The hours of each shift worked are split into one to three entries on
-- consecutive operations of the worker's group; the quantity follows the norm
-- at 80 .. 120 %. The price is the lowest norm price, doubled on Saturday and
-- Sunday, times 1.2 in shift 3 and 1.5 in overtime. Entries of the last three
-- days are not accepted yet.

insert into accounts_dep.smena (w_id, i_id, o_id, cena, kol_vo, brak, data, smena, color, time,
                                vvod, ok, prize, id_doc, id_doc_item, f_gds_qty_use, id_gds_use,
                                id_cons_use)
select e.w_id, e.i_id, e.op_id,
       round(e.price
             * case when e.dow >= 6 then 2 else 1 end
             * case e.shift when 3 then 1.2 when 4 then 1.5 else 1 end, 4)::double precision,
       e.qty,
       case when e.qty >= 10 and pg_temp.rnd(e.key || ':rejects', 5) = 0
            then 1 + pg_temp.rnd(e.key || ':reject count', greatest(1, e.qty / 30))
            else 0
       end,
       e.d, e.shift,
       case when not e.painting then 0
            when e.vid = 'Покраска (грунт)' then 1
            else (array[1, 3005, 9003, 8017, 6005, 7024, 9010])[1 + pg_temp.rnd(e.key || ':colour', 7)]
       end,
       e.hrs,
       e.d::timestamp,
       case when e.d >= current_date - 2 then 'no'
            when pg_temp.rnd(e.key || ':not accepted', 25) = 0 then 'no'
            when pg_temp.rnd(e.key || ':mark', 3) = 0 then 'да'
            else 'ok'
       end,
       0, 0, 0, 0, 0, 0
  from (select p.*, o.op_id, o.i_id, o.vid, o.painting, o.price,
               greatest(1, round(o.norma * p.hrs / 8.0
                                 * (0.8 + pg_temp.rnd(p.key || ':output', 41) / 100.0)))::integer as qty
          from (select p.*, k,
                       concat_ws(':', p.n, p.d, p.shift, k) as key,
                       p.hours / p.entries + case when k <= p.hours % p.entries then 1 else 0 end as hrs,
                       pg_temp.rnd(concat_ws(':', 'operation', p.n, p.d, p.shift), 1000) + k - 1 as pick
                  from demo_part p
                 cross join lateral generate_series(1, p.entries) k) p
          join demo_op o on o.grp = p.grp and o.idx = p.pick % o.gcnt) e
 order by e.d, e.shift, e.n, e.k;

-- Two entries marked 'ta', which the journal never lists.
update accounts_dep.smena
   set ok = 'ta'
 where id in (select id from accounts_dep.smena
               where data < current_date - 7
               order by data desc, id
               limit 2);

-- Maintenance works -----------------------------------------------------------------------
-- Kind 7777 at the fixed hourly rate, on one or two nomenclature groups; kind
-- 7778 on the worker's own group, rated at the worker's average piece rate of
-- the month on that group, as "Расчитать ср.сд." computes it.

create temp table demo_maint as
select p.n, p.w_id, p.grp, p.d,
       case when p.d = current_date then case when p.n = 13 then 7777 else 7778 end
            when pg_temp.rnd(concat_ws(':', 'maintenance kind', p.n, p.d), 3) = 0 then 7778
            else 7777
       end as kind,
       pg_temp.rnd(concat_ws(':', 'maintenance split', p.n, p.d), 2) = 0 as split
  from demo_plan p
 where p.status = 'm';

insert into accounts_dep.fatigue (id_nom, id_o, id_p, d_date, i_mnth, i_year, i_smena, cnt, price)
select x.id_nom, m.kind, m.w_id, m.d, extract(month from m.d), extract(year from m.d), 1, x.cnt,
       case when m.kind = 7777 then rate.price else 0 end
  from demo_maint m
 cross join lateral (
       select min(n.price) as price
         from accounts_dep.norm n
         join accounts_dep.oper o on o.id = n.o_id
        where o.vid = 7777 and o.i_id >= 7777) rate
 cross join lateral (
       select m.grp as id_nom, 8 as cnt where m.kind = 7778 or not m.split
       union all
       select 1101 + pg_temp.rnd(concat_ws(':', 'maintenance group', m.n, m.d), 5), 5
        where m.kind = 7777 and m.split
       union all
       select 1101 + (1 + pg_temp.rnd(concat_ws(':', 'maintenance group', m.n, m.d), 5)) % 5, 3
        where m.kind = 7777 and m.split) x
 order by m.d, m.w_id;

update accounts_dep.fatigue f
   set price = coalesce(
       (select case when coalesce(sum(s.time), 0) = 0 then 0
                    else (sum((s.kol_vo - s.brak) * s.cena) / sum(s.time))::numeric(10,2)
               end
          from accounts_dep.smena s
          join accounts_dep.izdel z on z.id = s.i_id
         where s.w_id = f.id_p and z.id_class_item = f.id_nom
           and s.data >= make_date(f.i_year, f.i_mnth, 1)
           and s.data < make_date(f.i_year, f.i_mnth, 1) + interval '1 month'), 0)
 where f.id_o = 7778;

-- Hours timesheet -------------------------------------------------------------------------
-- Built from the entries, so every day cell is the sum of the hours of that
-- worker, shift or work kind and day, and NULL on days without entries.
-- Journal rows take i_type 0 by default; maintenance rows have no shift.

create temp table demo_hours as
select w_id, smena, null::integer as i_type,
       extract(month from data)::integer as month, extract(year from data)::integer as year,
       extract(day from data)::integer as day, time as hours
  from accounts_dep.smena
union all
select id_p::integer, null, id_o::integer,
       extract(month from d_date)::integer, extract(year from d_date)::integer,
       extract(day from d_date)::integer, cnt
  from accounts_dep.fatigue;

insert into accounts_dep.h_tabel (w_id, smena, month, year, i_type,
                                  d1, d2, d3, d4, d5, d6, d7, d8, d9, d10, d11, d12, d13, d14, d15, d16,
                                  d17, d18, d19, d20, d21, d22, d23, d24, d25, d26, d27, d28, d29, d30, d31)
select w_id, smena, month, year, coalesce(i_type, 0),
       sum(hours) filter (where day = 1),
       sum(hours) filter (where day = 2),
       sum(hours) filter (where day = 3),
       sum(hours) filter (where day = 4),
       sum(hours) filter (where day = 5),
       sum(hours) filter (where day = 6),
       sum(hours) filter (where day = 7),
       sum(hours) filter (where day = 8),
       sum(hours) filter (where day = 9),
       sum(hours) filter (where day = 10),
       sum(hours) filter (where day = 11),
       sum(hours) filter (where day = 12),
       sum(hours) filter (where day = 13),
       sum(hours) filter (where day = 14),
       sum(hours) filter (where day = 15),
       sum(hours) filter (where day = 16),
       sum(hours) filter (where day = 17),
       sum(hours) filter (where day = 18),
       sum(hours) filter (where day = 19),
       sum(hours) filter (where day = 20),
       sum(hours) filter (where day = 21),
       sum(hours) filter (where day = 22),
       sum(hours) filter (where day = 23),
       sum(hours) filter (where day = 24),
       sum(hours) filter (where day = 25),
       sum(hours) filter (where day = 26),
       sum(hours) filter (where day = 27),
       sum(hours) filter (where day = 28),
       sum(hours) filter (where day = 29),
       sum(hours) filter (where day = 30),
       sum(hours) filter (where day = 31)
  from demo_hours
 group by w_id, smena, i_type, month, year
 order by year, month, coalesce(i_type, 0), smena, w_id;

analyze;
