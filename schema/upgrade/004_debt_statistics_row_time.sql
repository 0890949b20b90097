-- Debt-statistics working rows carry the time they were written, so the start-up
-- can remove rows a killed program left. A column with a time default cannot be
-- added to a table; the table only holds rows of statistics runs, so it is made anew.
drop table if exists x_khqkb;
create table x_khqkb (
  iid integer primary key autoincrement,
  runid text,
  khmc text collate nocase,
  lxdh text collate nocase,
  yqkje real default 0,
  cjsj datetime default (datetime('now','localtime'))
);
create index x_khqkb_runid on x_khqkb(runid, iid);
create index x_khqkb_cjsj on x_khqkb(cjsj);
