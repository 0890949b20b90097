-- Cost categories offered as filters; shipped with the database, emptied by
-- the system initialisation.
create table cl_fylbb (
  iid integer primary key autoincrement,
  fylb text collate nocase
);
insert into cl_fylbb (fylb) values ('公里补贴');
insert into cl_fylbb (fylb) values ('差旅补贴');
insert into cl_fylbb (fylb) values ('加班补贴');
insert into cl_fylbb (fylb) values ('过路费');
insert into cl_fylbb (fylb) values ('洗车费');
insert into cl_fylbb (fylb) values ('停车费');
insert into cl_fylbb (fylb) values ('加水费');
insert into cl_fylbb (fylb) values ('其它费用');
insert into cl_fylbb (fylb) values ('加油费');
insert into cl_fylbb (fylb) values ('规费费用');
insert into cl_fylbb (fylb) values ('违章罚款');
insert into cl_fylbb (fylb) values ('年检费用');
insert into cl_fylbb (fylb) values ('投保费用');
insert into cl_fylbb (fylb) values ('维保费');

-- The cross table of costs: one row per vehicle, one column per category.
-- The first eight are zeroed when the row is added; the other six stay empty
-- until the vehicle has such a cost.
create table x_clfyhb (
  iid integer primary key autoincrement,
  runid integer default 0, -- the build that wrote the row (rows of other builds are not touched)
  cphm text collate nocase,
  qtfy real,
  tcfy real,
  xcfy real,
  glfy real,
  ccbt real,
  jbbt real,
  glbt real,
  jsfy real,
  jyfy real,
  gffy real,
  wzfk real,
  njfy real,
  tbfy real,
  wbfy real
);
create index x_clfyhb_cphm on x_clfyhb(runid, cphm);

-- Income and costs per vehicle and category (costs negative) of the last
-- profit query.
create table cl_tmpxhmxb (
  iid integer primary key autoincrement,
  runid integer default 0, -- the query that wrote the row (rows of other queries are not touched)
  Cphm text collate nocase,
  Fylb text collate nocase,
  Je real default 0
);
create index cl_tmpxhmxb_cphm on cl_tmpxhmxb(runid, Cphm);

-- The cost and profit statistics group the ledger's costs or income by plate
-- and category.
create index cl_xhmxb_stats on cl_xhmxb(srbz, Cphm, Fylb);
