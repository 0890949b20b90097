#include "sygsmc.h"

#include "core/dbware.h"
#include "core/global.h"
#include "platform/db/query.h"
#include "platform/ui/prompt.h"
#include "platform/ui/widgets.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

TFormsygsmc::TFormsygsmc(QWidget* owner) : QDialog(owner) {
    setObjectName(QStringLiteral("Formsygsmc"));
    setWindowTitle(QStringLiteral("使用单位名称设置"));
    // No border icons: the dialog is left through 返回.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);

    auto* v = new QVBoxLayout(this);
    Label1 = make<QLabel>(this, "Label1", QStringLiteral("使用本软件单位名称："));
    Edit1 = make<QLineEdit>(this, "Edit1");
    Label2 = make<QLabel>(this, "Label2", QStringLiteral("提前天数弹出到期提示："));
    Edit2 = make<QLineEdit>(this, "Edit2");
    // Lead days are digits; other keys (and pasted text) are dropped without a word.
    Edit2->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), Edit2));
    v->addWidget(Label1);
    v->addWidget(Edit1);
    v->addWidget(Label2);
    v->addWidget(Edit2);
    auto* buttons = new QHBoxLayout;
    BitBtn1 = make<QPushButton>(this, "BitBtn1", QStringLiteral("保存"));
    BitBtn2 = make<QPushButton>(this, "BitBtn2", QStringLiteral("返回"));
    BitBtn1->setAutoDefault(false);
    BitBtn2->setAutoDefault(false);
    buttons->addStretch();
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    v->addLayout(buttons);
    resize(380, 180);

    connect(BitBtn1, &QPushButton::clicked, this, &TFormsygsmc::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TFormsygsmc::BitBtn2Click);
}

void TFormsygsmc::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (!shown_) {
        shown_ = true;
        FormShow();
    }
}

// Read as one text: the row's name, every row, so a second row stored by an
// older copy of the program shows as a change too.
static const QString OrganisationRows = QStringLiteral("select gsmc from cl_sygsmcb order by 1");

void TFormsygsmc::FormShow() {
    db::Query* qcx = dbhouse->qcx;
    qcx->OpenWith(QStringLiteral("select gsmc from cl_sygsmcb "));
    Edit1->setText(qcx->IsEmpty() ? QString() : qcx->FieldByName(QStringLiteral("gsmc")).AsString());
    qcx->Close();
    stored_.clear();
    stored_.rows(OrganisationRows, {});
    Edit2->setText(GlobalSettings->StrTqs);
}

void TFormsygsmc::BitBtn1Click() {
    if (Edit1->text().trimmed().isEmpty()) {
        Prompt::ShowMessage(QStringLiteral("单位名称不能为空！"));
        return;
    }
    if (Edit2->text().isEmpty())
        Edit2->setText(QStringLiteral("0"));
    // The table holds exactly one row: the old one goes, the new one comes,
    // together, under the write lock. A name another workstation stored since
    // the dialog was filled is not replaced; the fields keep what was typed.
    Stored::Seen now;
    const bool saved = Stored::Locked([&] {
        stored_.expectRowsUnchanged();
        db::Query* qup = dbhouse->qup;
        qup->ExecWith(QStringLiteral("delete from cl_sygsmcb"));
        db::Query* qins = dbhouse->qins;
        qins->ExecWith(QStringLiteral("insert into  cl_sygsmcb(gsmc) values(:gsmc)"),
                       {{QStringLiteral("gsmc"), Edit1->text()}});
        now.rows(OrganisationRows, {});
    });
    if (!saved)
        return;
    // The next 保存 replaces what this one stored.
    stored_ = now;

    // Stored now, alone: another program's settings in the file stay. Set after
    // the row is stored, so a failed save changes nothing.
    OrganisationName = Edit1->text();
    // A settings file that cannot be written has had its box (the lead days are
    // not saved): the save is not called a success.
    if (GlobalSettings->SaveSettingOrSay(&TGlobal::StrTqs, Edit2->text()))
        Prompt::ShowMessage(QStringLiteral("保存成功"));
}

void TFormsygsmc::BitBtn2Click() {
    reject();
}
