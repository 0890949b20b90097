/*
 * Changes an existing accident and its photo on top of the shared accident editor. The constructor
 * names the record and the photo rows the save depends on, fillFrom loads the fields and then the
 * photo, and afterWrite updates the accident row before it writes the photo.
 */
#include "xgsg.h"

#include "core/dbware.h"
#include "platform/db/query.h"

#include <QFile>
#include <QLineEdit>

using namespace Qt::StringLiterals;

TFormxgsg::TFormxgsg(QWidget* owner) : AccidentEditor(owner, Mode::Change, u"修改事故"_s) {
    changesRecordOf(u"cl_sgb"_s);
    // The photo shown is the one the save replaces: one stored meanwhile elsewhere stops the save.
    dependsOnRows(u"select piczp from cl_sgzpb where riid= :iid order by iid "_s);
    changedMessage(u"修成功成功！"_s);
    reloadAfter(dbhouse->qsgcx, AllAccidentsSql);
}

void TFormxgsg::fillFrom(const db::Query& row) {
    AccidentEditor::fillFrom(row);
    db::Query* q = dbhouse->qmax;
    q->OpenWith(u"select * from cl_sgzpb where riid= :riid "_s, {{u"riid"_s, rowIid()}});
    if (q->IsEmpty()) {
        Edit14->clear();
        showPicture({}, {});
        q->Close();
        return;
    }
    const QByteArray stored = q->FieldByName(u"piczp"_s).AsBytes();
    // The bytes are copied out first, since qmax is a shared query and is released here.
    q->Close();
    // Best effort: without a readable photo the window opens without it.
    const QString scratch = AccidentPhotoScratchFile();
    Edit14->setText(scratch);
    QFile f(scratch);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(stored);
    f.close();
    QString error;
    picture::Picture p;
    p.image = picture::tryDecodeJpeg(stored, &error);
    // The JPEG bytes are kept only if they decode, so an unreadable photo reaches showPicture as
    // an empty picture, though its scratch path is still shown.
    if (!p.image.isNull())
        p.jpeg = stored;
    showPicture(p, scratch);
}

void TFormxgsg::afterWrite() {
    db::Query* q = dbhouse->qins;
    QVariantMap v = values();
    v.insert(u"iid"_s, rowIid());
    q->ExecWith(u"update cl_sgb set wjclh= :wjclh,cphm= :cphm,jsrxm= :jsrxm,drq= :drq,sfdd= :sfdd,sgsm= :sgsm,"
                "clqk= :clqk,cljg= :cljg,dsr= :dsr,xld= :xld,zrrd= :zrrd,bxpje= :bxpje,bz= :bz,czy= :czy "
                ",sscd= :sscd where iid= :iid "_s,
                v);
    writePhoto(rowIid());
}
