-- Stand-in, part three: what the stand-in's own keeping in step needs (02_erp_standin_worker_persons.sql).
--
-- Only for a standalone database. Adding or renaming a worker there writes the worker's ERP person, as the
-- login that adds the worker: the full-access group may write the persons. On a production server the ERP
-- owns its persons and Табель only reads them: skip this file there.
grant insert, update on cmn_contractor.person to tabel_full;
