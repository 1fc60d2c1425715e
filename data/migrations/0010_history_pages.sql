-- The history of changes is read a page at a time, newest first: the period's
-- newest 500 changes, then the 500 before the last one shown, and so on. Its
-- order is the time of the change and then its id (changes of one
-- transaction share their time), and this index gives a page in that order
-- without reading the rest of the period; it replaces the index on the time
-- alone. The workstation filter's list of names is read from an index of its
-- own, one step per name, without reading the history.

set client_encoding = 'UTF8';

create index history_changed_at_id_idx on accounts_dep.history (changed_at, id);
drop index accounts_dep.history_changed_at_idx;
create index history_workstation_idx on accounts_dep.history (workstation);
