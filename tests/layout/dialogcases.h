/*
 * Supplies two tables that pair a class name with a function creating that dialog, so a test can
 * loop over the dialogs without naming each type. Building the tables creates no dialog: the
 * lambdas run only when called, which matters because Qt widgets need a QApplication and these
 * tables are filled during static initialisation. Dialogs are created with a null parent, so no Qt
 * parent will delete them and the caller has to. The unnamed namespace gives each source file that
 * includes this its own copy of the tables, so including it in several files causes no link clash.
 */
#pragma once
// The dialogs of the program, each made as its opener makes it: every editor
// the kit builds, and the dialogs built without the kit.
#include "core/kit/editor.h"
#include "masterdata/jsyxg.h"
#include "masterdata/wlgl.h"
#include "masterdata/xgcl.h"
#include "masterdata/xggb.h"
#include "masterdata/xggsbm.h"
#include "masterdata/xgpj.h"
#include "masterdata/xgwldw.h"
#include "masterdata/xgyg.h"
#include "masterdata/xgykxx.h"
#include "masterdata/xzbm.h"
#include "masterdata/xzcl.h"
#include "masterdata/xzddkh.h"
#include "masterdata/xzfz.h"
#include "masterdata/xzgb.h"
#include "masterdata/xzgsbm.h"
#include "masterdata/xzjsy.h"
#include "masterdata/xzpj.h"
#include "masterdata/xzwldw.h"
#include "masterdata/xzyg.h"
#include "masterdata/xzyk.h"
#include "masterdata/ykcz.h"
#include "masterdata/zhcxtj.h"
#include "records/etccz.h"
#include "records/etcgl.h"
#include "records/etcxh.h"
#include "records/xgsg.h"
#include "records/xgsr.h"
#include "records/xgwzjl.h"
#include "records/xzeb.h"
#include "records/xzetc.h"
#include "records/xzqt.h"
#include "records/xzsg.h"
#include "records/xzsr.h"
#include "records/xzwzjl.h"
#include "reports/dcts.h"
#include "reports/gjcx.h"
#include "reports/qkdj.h"
#include "reports/xzhk.h"
#include "upkeep/qcgl.h"
#include "upkeep/qcpjrqcx.h"
#include "upkeep/wbxgts.h"
#include "upkeep/xgbsj.h"
#include "upkeep/xgbx.h"
#include "upkeep/xggf.h"
#include "upkeep/xgnj.h"
#include "upkeep/xgqc.h"
#include "upkeep/xgwxpj.h"
#include "upkeep/xzbsj.h"
#include "upkeep/xzbx.h"
#include "upkeep/xzgf.h"
#include "upkeep/xznj.h"
#include "upkeep/xzwb.h"
#include "vehicleuse/ccdj.h"
#include "vehicleuse/ccdjxg.h"
#include "vehicleuse/hcdj.h"
#include "vehicleuse/hcdjxg.h"
#include "vehicleuse/xgjyjl.h"
#include "vehicleuse/xgycsq.h"
#include "vehicleuse/xzjyjl.h"
#include "vehicleuse/ycsp.h"
#include "vehicleuse/ycsq.h"

#include <QDialog>
#include <functional>
#include <utility>

namespace {
using Factory = std::function<Editor*()>;
// One row of the editor table: cls names the dialog, for instance to look it up or to report which
// one failed, and make creates it. cls points to a string literal, so it stays valid for the whole
// run and must not be freed. Each call of make returns a new object, so text typed into one dialog
// cannot carry over to the next one made from the same row. The result is typed as Editor*, which
// limits callers to that interface unless they cast back to the concrete class.
struct EditorCase {
    const char* cls;
    Factory make;
};
// The name and the type in a row are tied together only by hand: a copied row with just one of
// them changed still compiles and would report the wrong dialog. Spelling follows the class,
// including the lower-case f in Tformxgwxpj. The cast goes up to Editor, so a class unrelated to
// it is rejected by the compiler; such a dialog belongs in the second table, which returns
// QDialog* instead. A new row also needs its header included above. The array has no stated size,
// so a range-based loop picks up added rows by itself.
const EditorCase kEditors[] = {
    {"TFormjsyxg", [] { return static_cast<Editor*>(new TFormjsyxg(nullptr)); }},
    {"TFormwlgl", [] { return static_cast<Editor*>(new TFormwlgl(nullptr)); }},
    {"TFormxgcl", [] { return static_cast<Editor*>(new TFormxgcl(nullptr)); }},
    {"TFormxggb", [] { return static_cast<Editor*>(new TFormxggb(nullptr)); }},
    {"TFormxggsbm", [] { return static_cast<Editor*>(new TFormxggsbm(nullptr)); }},
    {"TFormxgpj", [] { return static_cast<Editor*>(new TFormxgpj(nullptr)); }},
    {"TFormxgwldw", [] { return static_cast<Editor*>(new TFormxgwldw(nullptr)); }},
    {"TFormxgyg", [] { return static_cast<Editor*>(new TFormxgyg(nullptr)); }},
    {"TFormxgykxx", [] { return static_cast<Editor*>(new TFormxgykxx(nullptr)); }},
    {"TFormxzbm", [] { return static_cast<Editor*>(new TFormxzbm(nullptr)); }},
    {"TFormxzcl", [] { return static_cast<Editor*>(new TFormxzcl(nullptr)); }},
    {"TFormxzddkh", [] { return static_cast<Editor*>(new TFormxzddkh(nullptr)); }},
    {"TFormxzfz", [] { return static_cast<Editor*>(new TFormxzfz(nullptr)); }},
    {"TFormxzgb", [] { return static_cast<Editor*>(new TFormxzgb(nullptr)); }},
    {"TFormxzgsbm", [] { return static_cast<Editor*>(new TFormxzgsbm(nullptr)); }},
    {"TFormxzjsy", [] { return static_cast<Editor*>(new TFormxzjsy(nullptr)); }},
    {"TFormxzpj", [] { return static_cast<Editor*>(new TFormxzpj(nullptr)); }},
    {"TFormxzwldw", [] { return static_cast<Editor*>(new TFormxzwldw(nullptr)); }},
    {"TFormxzyg", [] { return static_cast<Editor*>(new TFormxzyg(nullptr)); }},
    {"TFormxzyk", [] { return static_cast<Editor*>(new TFormxzyk(nullptr)); }},
    {"TFormykcz", [] { return static_cast<Editor*>(new TFormykcz(nullptr)); }},
    {"TFormxgsg", [] { return static_cast<Editor*>(new TFormxgsg(nullptr)); }},
    {"TFormxgsr", [] { return static_cast<Editor*>(new TFormxgsr(nullptr)); }},
    {"TFormxgwzjl", [] { return static_cast<Editor*>(new TFormxgwzjl(nullptr)); }},
    {"TFormxzeb", [] { return static_cast<Editor*>(new TFormxzeb(nullptr)); }},
    {"TFormxzqt", [] { return static_cast<Editor*>(new TFormxzqt(nullptr)); }},
    {"TFormxzsg", [] { return static_cast<Editor*>(new TFormxzsg(nullptr)); }},
    {"TFormxzsr", [] { return static_cast<Editor*>(new TFormxzsr(nullptr)); }},
    {"TFormxzwzjl", [] { return static_cast<Editor*>(new TFormxzwzjl(nullptr)); }},
    {"TFormxgbsj", [] { return static_cast<Editor*>(new TFormxgbsj(nullptr)); }},
    {"TFormxgbx", [] { return static_cast<Editor*>(new TFormxgbx(nullptr)); }},
    {"TFormxggf", [] { return static_cast<Editor*>(new TFormxggf(nullptr)); }},
    {"TFormxgnj", [] { return static_cast<Editor*>(new TFormxgnj(nullptr)); }},
    {"Tformxgwxpj", [] { return static_cast<Editor*>(new Tformxgwxpj(nullptr)); }},
    {"TFormxzbsj", [] { return static_cast<Editor*>(new TFormxzbsj(nullptr)); }},
    {"TFormxzbx", [] { return static_cast<Editor*>(new TFormxzbx(nullptr)); }},
    {"TFormxzgf", [] { return static_cast<Editor*>(new TFormxzgf(nullptr)); }},
    {"TFormxznj", [] { return static_cast<Editor*>(new TFormxznj(nullptr)); }},
    {"TFormxzwb", [] { return static_cast<Editor*>(new TFormxzwb(nullptr)); }},
    {"TFormccdj", [] { return static_cast<Editor*>(new TFormccdj(nullptr)); }},
    {"TFormccdjxg", [] { return static_cast<Editor*>(new TFormccdjxg(nullptr)); }},
    {"TFormhcdj", [] { return static_cast<Editor*>(new TFormhcdj(nullptr)); }},
    {"TFormhcdjxg", [] { return static_cast<Editor*>(new TFormhcdjxg(nullptr)); }},
    {"TFormxgjyjl", [] { return static_cast<Editor*>(new TFormxgjyjl(nullptr)); }},
    {"TFormxgycsq", [] { return static_cast<Editor*>(new TFormxgycsq(nullptr)); }},
    {"TFormxzjyjl", [] { return static_cast<Editor*>(new TFormxzjyjl(nullptr)); }},
    {"TFormycsp", [] { return static_cast<Editor*>(new TFormycsp(nullptr)); }},
    {"TFormycsq", [] { return static_cast<Editor*>(new TFormycsq(nullptr)); }},
};
// Dialogs the kit does not build.
const std::pair<const char*, std::function<QDialog*()>> kOtherDialogs[] = {
    {"Tformxzetc", [] { return static_cast<QDialog*>(new Tformxzetc(nullptr)); }},
    {"TFormxzectcz", [] { return static_cast<QDialog*>(new TFormxzectcz(nullptr)); }},
    {"TFormetcxh", [] { return static_cast<QDialog*>(new TFormetcxh(nullptr)); }},
    {"TFormqcgl", [] { return static_cast<QDialog*>(new TFormqcgl(nullptr)); }},
    {"TFormxgqc", [] { return static_cast<QDialog*>(new TFormxgqc(nullptr)); }},
    {"TFormgjcx", [] { return static_cast<QDialog*>(new TFormgjcx(nullptr)); }},
    {"TFormzhcxtj", [] { return static_cast<QDialog*>(new TFormzhcxtj(nullptr)); }},
    {"TFormqcpjrqcx", [] { return static_cast<QDialog*>(new TFormqcpjrqcx(nullptr)); }},
    {"TFormwbxgts", [] { return static_cast<QDialog*>(new TFormwbxgts(nullptr)); }},
    {"TFormdcts", [] { return static_cast<QDialog*>(new TFormdcts(nullptr)); }},
    {"TFormqkdj", [] { return static_cast<QDialog*>(new TFormqkdj(nullptr)); }},
    {"TFormxzhk", [] { return static_cast<QDialog*>(new TFormxzhk(nullptr)); }}};
} // namespace
