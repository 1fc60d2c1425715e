-- present when: to_regclass('cmn_contractor.person_s_code_t_id_idx') is not null
-- Index on the ERP persons' code read as a number.
--
-- The journal finds a worker's name with
--     (w_id = person.id or s_code::t_id = w_id)
-- The OR rules out a hash or merge join, so for every journal entry PostgreSQL
-- looks the person up by id and by code. Without an index on the code it casts
-- and compares the code of every ERP person for every entry. With it, both
-- halves of the OR are index lookups. The stand-in's worker trigger
-- (40_erp_standin_worker_persons.sql) looks persons up the same way.
--
-- The expression must be written exactly as the queries write it (s_code::t_id)
-- for the planner to use the index. Building it fails if some code is not a
-- decimal integer; such a code breaks the journal's queries anyway.
--
-- The table belongs to the ERP, hence a file of its own: a deployment onto the
-- ERP database may leave it out or let the ERP's owner apply it.

create index if not exists person_s_code_t_id_idx
    on cmn_contractor.person ((s_code::t_id));
