-- Entries brought back from the history of changes: a deleted journal entry or
-- maintenance entry restored under its own number, or a changed one returned to
-- its values before a change ("Восстановить", "Вернуть как было").
--
-- restored_from names the record of accounts_dep.history whose values the entry
-- was brought back to: the deletion undone, or the change whose earlier values it
-- took again. The history's own record of the restore or the return holds it among
-- the row's values, so the history says which version came back. NULL: an entry
-- never brought back. An ordinary change keeps it.

alter table accounts_dep.smena add column restored_from bigint;
alter table accounts_dep.fatigue add column restored_from bigint;
