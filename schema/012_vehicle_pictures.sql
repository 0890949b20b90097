-- Vehicle pictures: any number of JPEG pictures per plate, listed in iid order.
create table cl_cltpb (
  iid integer primary key autoincrement,
  cphm text collate nocase,
  tpmc text collate nocase,
  cltp blob
);
create index cl_cltpb_cphm on cl_cltpb(cphm);
