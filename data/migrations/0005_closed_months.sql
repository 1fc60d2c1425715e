-- present when: to_regclass('accounts_dep.closed_month') is not null
-- Closed months: once a month's timesheet has gone to payroll, its journal
-- entries, maintenance entries and timesheet rows stay as they were paid.
--
-- A month is closed by a row of accounts_dep.closed_month. The triggers below
-- refuse, before the row is written, every insert, update and delete of
-- accounts_dep.smena, accounts_dep.fatigue and accounts_dep.h_tabel that would
-- touch a closed month (on either side of a change), whoever writes: this
-- program, an older build that knows nothing of closed months, or plain SQL.
-- The reference books stay editable: the entries carry their own prices.
--
-- The refusal is raised with SQLSTATE class TB, which the program shows to the
-- user as it is; the program asks accounts_dep.refuse_closed_month() itself
-- before it writes, so the message is the same either way.
--
-- Closing and reopening are for the full-access role: the program tells its
-- session the role it runs under in the setting tabel.role (see
-- accounts_dep.session_role()). That setting comes from the client; it keeps
-- the program's other roles out, it is no barrier against someone who writes
-- plain SQL with the program's database role.

set client_encoding = 'UTF8';

create table accounts_dep.closed_month (
    year      smallint not null,
    month     smallint not null check (month between 1 and 12),
    closed_at timestamptz not null default now(),
    primary key (year, month)
);

-- The access role the program said its session runs under: full, foreman,
-- warehouse or reporting; NULL for a session that said nothing.
create function accounts_dep.session_role() returns text
language sql stable as $$
    select nullif(current_setting('tabel.role', true), '')
$$;

-- "Март 2024".
create function accounts_dep.month_caption(y integer, m integer) returns text
language sql immutable as $$
    select (array['Январь', 'Февраль', 'Март', 'Апрель', 'Май', 'Июнь', 'Июль', 'Август',
                  'Сентябрь', 'Октябрь', 'Ноябрь', 'Декабрь'])[m] || ' ' || y
$$;

-- Raises the refusal when the month is closed; nothing otherwise.
create function accounts_dep.refuse_closed_month(y integer, m integer) returns void
language plpgsql stable as $$
begin
    if exists (select 1 from accounts_dep.closed_month where year = y and month = m) then
        raise exception using
            errcode = 'TB001',
            message = format('Месяц «%s» закрыт: его записи, табель и средние расценки изменять нельзя. '
                             'Изменения не сохранены.', accounts_dep.month_caption(y, m));
    end if;
end $$;

-- Before each row of smena, fatigue and h_tabel: the month it leaves and the
-- month it reaches must both be open.
create function accounts_dep.closed_month_guard() returns trigger
language plpgsql as $$
declare
    r record;
begin
    foreach r in array case tg_op when 'INSERT' then array[new] when 'DELETE' then array[old]
                                  else array[old, new] end loop
        if tg_table_name = 'smena' then
            perform accounts_dep.refuse_closed_month(extract(year from r.data)::int, extract(month from r.data)::int)
              where r.data is not null;
        elsif tg_table_name = 'fatigue' then
            perform accounts_dep.refuse_closed_month(coalesce(extract(year from r.d_date)::int, r.i_year),
                                                     coalesce(extract(month from r.d_date)::int, r.i_mnth));
        else
            perform accounts_dep.refuse_closed_month(r.year, r.month);
        end if;
    end loop;
    return case tg_op when 'DELETE' then old else new end;
end $$;

-- Emptying a table wholesale would take the closed months with it.
create function accounts_dep.closed_month_truncate_guard() returns trigger
language plpgsql as $$
declare
    first_closed record;
begin
    select year, month into first_closed from accounts_dep.closed_month order by year, month limit 1;
    if found then
        perform accounts_dep.refuse_closed_month(first_closed.year, first_closed.month);
    end if;
    return null;
end $$;

create trigger closed_month_guard before insert or update or delete on accounts_dep.smena
    for each row execute function accounts_dep.closed_month_guard();
create trigger closed_month_guard before insert or update or delete on accounts_dep.fatigue
    for each row execute function accounts_dep.closed_month_guard();
create trigger closed_month_guard before insert or update or delete on accounts_dep.h_tabel
    for each row execute function accounts_dep.closed_month_guard();
create trigger closed_month_truncate_guard before truncate on accounts_dep.smena
    for each statement execute function accounts_dep.closed_month_truncate_guard();
create trigger closed_month_truncate_guard before truncate on accounts_dep.fatigue
    for each statement execute function accounts_dep.closed_month_truncate_guard();
create trigger closed_month_truncate_guard before truncate on accounts_dep.h_tabel
    for each statement execute function accounts_dep.closed_month_truncate_guard();

-- Only a session of the full-access role closes or reopens a month.
create function accounts_dep.closed_month_by_full_access() returns trigger
language plpgsql as $$
begin
    if accounts_dep.session_role() is distinct from 'full' then
        raise exception using
            errcode = 'TB002',
            message = 'Закрывать и открывать месяцы может только пользователь с полным доступом.';
    end if;
    return case tg_op when 'DELETE' then old else new end;
end $$;

create trigger closed_month_by_full_access before insert or update or delete on accounts_dep.closed_month
    for each row execute function accounts_dep.closed_month_by_full_access();
