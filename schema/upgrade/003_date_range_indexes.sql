-- Statistics and lists read these tables by date range: indexes that serve the
-- range together with the statistics' other conditions; the refuelling list's
-- totals read an index of their own.
create index if not exists cl_xhmxb_srbz_fsrq on cl_xhmxb(srbz, Fsrq, Cphm, Fylb, Je);
create index if not exists cl_wbpjb_djrq on cl_wbpjb(djrq);
create index if not exists cl_wbjlb_sxrq on cl_wbjlb(Sxrq);
create index if not exists x_khqkmxb_djrq on x_khqkmxb(djrq);
create index if not exists cl_jyjlb_totals on cl_jyjlb(Cphm, Jyl, Je);

-- The planner's statistics for the new indexes (and every other one).
analyze;
