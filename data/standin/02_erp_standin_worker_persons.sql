-- Stand-in, part two: the ERP persons of the workers, kept in step for a
-- standalone database (demo, tests, development).
--
-- Only for a standalone database, like 01_erp_standin.sql. On a production
-- server the ERP owns its persons, whose ids may well coincide with worker ids:
-- skip this file there. Who creates and renames the ERP person of a worker is
-- then the ERP's business; Табель only reads the persons.
--
-- Every screen finds a worker's name in cmn_contractor.person, some by the
-- person's id, some by the person's code read as a number. So each worker gets
-- a person with id = worker id and s_code = the worker id in decimal digits,
-- created when the worker is added; renaming the worker renames that person.
--
-- A person that already matches the worker by id or by code (the journal's own
-- rule) is taken to be the worker's person: it is renamed and no second person
-- is added, which would list every journal entry of the worker twice. Ids and
-- codes of existing persons are never changed.
--
-- Deleting a worker leaves the person in place, so journal entries, timesheet
-- rows and reports of the deleted worker keep showing the name. Worker ids are
-- never reused, so the person cannot be taken over by another worker.
create function cmn_contractor.person_of_worker() returns trigger
language plpgsql as $$
begin
    update cmn_contractor.person p
       set s_caption = new.fio
     where p.id = new.id or p.s_code::t_id = new.id;
    if not found then
        insert into cmn_contractor.person (id, s_caption, s_code)
        values (new.id, new.fio, new.id::text);
    end if;
    return null;
end;
$$;

create trigger person_of_worker
    after insert or update of id, fio on accounts_dep.person
    for each row execute function cmn_contractor.person_of_worker();
