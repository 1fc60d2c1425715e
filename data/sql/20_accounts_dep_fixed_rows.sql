-- Rows the program cannot work without. Each insert adds its row only when it
-- is missing, so the file can be applied again.

set client_encoding = 'UTF8';

-- Build guard row: no build seen yet, decimals written with a point.
insert into accounts_dep.ver (d, t, delim)
select 0, 0, '.'
 where not exists (select 1 from accounts_dep.ver);

-- The two maintenance work kinds have fixed ids. Explicit ids leave the
-- identity alone, so kinds added by users keep getting small ids.
insert into accounts_dep.vid_oper (id, vid)
select k.id, k.vid
  from (values (7777, 'Хоз. работы'),
               (7778, 'Ср. сдельная')) as k(id, vid)
 where not exists (select 1 from accounts_dep.vid_oper v where v.id = k.id);

-- One operation per maintenance kind, on the reserved product id 7777. There is
-- no goods row 7777, so these operations never show among the products or in
-- the operation list; the maintenance editor and list reach them by kind.
insert into accounts_dep.oper (vid, naimen, i_id, cena_new)
select k.vid, 0, 7777, 0
  from (values (7777), (7778)) as k(vid)
 where not exists (select 1 from accounts_dep.oper o
                    where o.vid = k.vid and o.i_id >= 7777);

-- Their norm rows carry the rate per hour that the maintenance editor offers.
-- Maintenance works are paid a fixed 250.00 an hour. Works at the average piece
-- rate start at 0: "Расчитать ср.сд." replaces the rate of every such entry of
-- the month by the worker's own average from the journal.
insert into accounts_dep.norm (o_id, norma, price, prize)
select o.id, 1, case o.vid when 7777 then 250.00 else 0.00 end, 0
  from accounts_dep.oper o
 where o.vid in (7777, 7778) and o.i_id >= 7777
   and not exists (select 1 from accounts_dep.norm n where n.o_id = o.id);
