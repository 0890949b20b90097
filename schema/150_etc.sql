-- ETC toll cards with their running balance, and the top-ups and consumption
-- that move it. Movements refer to their card by its document number djh.
create table x_etcb (
  iid integer primary key autoincrement,
  etcbh text collate nocase,
  cphm text collate nocase,
  drq datetime,
  jsr text collate nocase,
  ye real default 0,
  djh text collate nocase,
  sscd text collate nocase,
  -- the balance as last typed in the card window, less the movements saved
  -- until then: ye = jcye + top-ups - consumption
  jcye real default 0
);
create index x_etcb_djh on x_etcb(djh);
create index x_etcb_etcbh on x_etcb(etcbh);

create table x_etcczb (
  iid integer primary key autoincrement,
  etcbh text collate nocase,
  cphm text collate nocase,
  drq datetime,
  jsr text collate nocase,
  qye real default 0,
  czje real default 0,
  xye real default 0,
  djh text collate nocase,
  bzsm text collate nocase,
  sscd text collate nocase
);
create index x_etcczb_djh on x_etcczb(djh);
create index x_etcczb_drq on x_etcczb(drq);

create table x_etcxhb (
  iid integer primary key autoincrement,
  etcbh text collate nocase,
  cphm text collate nocase,
  drq datetime,
  jsr text collate nocase,
  qye real default 0,
  xhje real default 0,
  xye real default 0,
  djh text collate nocase,
  bzsm text collate nocase,
  sscd text collate nocase
);
create index x_etcxhb_djh on x_etcxhb(djh);
create index x_etcxhb_drq on x_etcxhb(drq);
