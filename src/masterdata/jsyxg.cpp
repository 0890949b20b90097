#include "jsyxg.h"

#include "core/dbware.h"
#include "core/duerows.h"
#include "core/pinyin.h"
#include "platform/db/textfmt.h"
#include "platform/ui/prompt.h"

#include <QLineEdit>

TFormjsyxg::TFormjsyxg(QWidget* owner) : DriverEditor(owner, Mode::Change, QStringLiteral("修改驾驶员信息")) {
    writeSql(
        QStringLiteral("update cl_jsyb set Pyzjh= :pyzjh,Ygxm= :ygxm,Bmmc= :bmmc,zw= :zw,Xb= :xb,Csrq= :csrq,Mz= "
                       ":mz,jg= :jg,Sfzh= :sfzh,Xl= :xl,Byxx= :byxx,Tell= :tell,Sjhm= :sjhm,Email= :email,Addr= "
                       ":addr ") +
        QStringLiteral(" ,Rzrq= :rzrq,Sfty= :sfty,Jsyzh= :jsyzh,Fzrq= :fzrq,Yxqx= :yxqx,Zjcx= :zjcx,Fzjg= :fzjg,Jl= "
                       ":jl,Nsdq= :nsdq,bz= :bz ") +
        QStringLiteral(" where iid= :iid "));
    changesRecordOf(QStringLiteral("cl_jsyb"));
    // Photos and the licence reminder are linked by the licence number: it names one driver.
    duplicate(QStringLiteral("select count(*) as expr1001 from cl_jsyb where Jsyzh= :jsyzh and iid<> :iid "),
              QStringLiteral("存在相同的驾驶员号码，不能保存！"));
    reloadAfter(dbhouse->qjsycx);
}

void TFormjsyxg::fillFrom(const db::Query& row) {
    DriverEditor::fillFrom(row);
    oldLicenceNo_ = row.FieldByName(QStringLiteral("jsyzh")).AsString();
    oldReviewDate_ = row.FieldByName(QStringLiteral("nsdq")).AsString();
    photos_.clear();
    photos_.rows(QStringLiteral("select iid, jsyxm, tpmc, jsytp from cl_jsytpb where jsyzh= :jsyzh order by iid "),
                 {{QStringLiteral("jsyzh"), oldLicenceNo_}});
    db::Query* q = dbhouse->qdctp;
    q->OpenWith(QStringLiteral("select * from cl_jsytpb where jsyzh= :jsyzh order by iid "),
                {{QStringLiteral("jsyzh"), oldLicenceNo_}});
    if (q->IsEmpty())
        return;
    QString error;
    const QImage img = picture::tryDecodeJpeg(q->FieldByName(QStringLiteral("jsytp")).AsBytes(), &error);
    showPicture(img);
    if (img.isNull())
        Prompt::ShowMessage(QStringLiteral("驾驶员照片无法显示：") + error);
}

// Under the write lock, before the update: the licence number and review date
// as stored now (another workstation may have changed them since the list was
// read), and whether another driver still holds that number.
QString TFormjsyxg::refusalUnderLock() {
    // A chosen photo replaces all the driver's photos: one stored or renamed on
    // another workstation since the window was filled is not deleted.
    if (!photoJpeg_.isEmpty())
        photos_.expectRowsUnchanged();
    db::Query* q = dbhouse->qcx;
    q->OpenWith(QStringLiteral("select jsyzh, nsdq from cl_jsyb where iid= :iid "),
                {{QStringLiteral("iid"), rowIid()}});
    if (!q->IsEmpty()) {
        oldLicenceNo_ = q->FieldByName(QStringLiteral("jsyzh")).AsString();
        oldReviewDate_ = q->FieldByName(QStringLiteral("nsdq")).AsString();
    }
    q->Close();
    q->OpenWith(QStringLiteral("select count(*) from cl_jsyb where jsyzh= :jsyzh and iid<> :iid "),
                {{QStringLiteral("jsyzh"), oldLicenceNo_}, {QStringLiteral("iid"), rowIid()}});
    oldNumberShared_ = q->Fields(0).AsInteger() > 0;
    q->Close();
    return {};
}

void TFormjsyxg::afterWrite() {
    const QString now = licenceNo();
    // A number another driver still holds (stored before numbers were checked)
    // keeps its photos and reminder: they may be his. This driver's own go
    // under his new number.
    if (oldNumberShared_ && now != oldLicenceNo_) {
        DriverEditor::afterWrite();
        DueRows::LicenceDue d;
        d.jsybh = now;
        d.pyzjh = PinyinInitials(edit(QStringLiteral("Edit1"))->text());
        d.jsyxm = edit(QStringLiteral("Edit1"))->text();
        d.nsrq = StrToDateTime(edit(QStringLiteral("Edit23"))->text());
        d.sjhm = edit(QStringLiteral("Edit13"))->text();
        DueRows::insertLicence(d);
        return;
    }
    // A new licence number takes the driver's photos along; they are linked by it.
    if (now != oldLicenceNo_) {
        db::Query* qup = dbhouse->qup;
        qup->ExecWith(QStringLiteral("update cl_jsytpb set jsyzh= :jsyzh where jsyzh= :old "),
                      {{QStringLiteral("jsyzh"), now}, {QStringLiteral("old"), oldLicenceNo_}});
    }
    DriverEditor::afterWrite();

    // The licence-review reminder follows the driver. A new review date makes it
    // due again; other changes only refresh an open reminder, never reopen a handled one.
    const QDateTime review = StrToDateTime(edit(QStringLiteral("Edit23"))->text());
    const bool dateChanged = StrToDateTimeDef(oldReviewDate_) != review;
    db::Query* qcx = dbhouse->qcx;
    qcx->OpenWith(QStringLiteral("select count(*) as expr1001 from cl_jzdqb where Jsybh= :jsybh and Sfcl= :sfcl "),
                  {{QStringLiteral("jsybh"), oldLicenceNo_}, {QStringLiteral("sfcl"), QStringLiteral("否")}});
    const bool open = qcx->Fields(0).AsInteger() > 0;
    qcx->Close();
    if (!dateChanged && !open)
        return;
    DueRows::LicenceDue d;
    d.jsybh = now;
    d.pyzjh = PinyinInitials(edit(QStringLiteral("Edit1"))->text());
    d.jsyxm = edit(QStringLiteral("Edit1"))->text();
    d.nsrq = review;
    d.sjhm = edit(QStringLiteral("Edit13"))->text();
    DueRows::updateLicence(oldLicenceNo_, d);
}
