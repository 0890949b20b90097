#include "rows.h"

#include "core/dbware.h"
#include "core/kit/search.h"
#include "platform/ui/prompt.h"

#include <QComboBox>

bool AskToDelete(const QString &text) {
    return Prompt::Box(text, QStringLiteral("询问"), Prompt::Buttons::YesNo, Prompt::Icon::Question) == Prompt::mrYes;
}

void ExecOnRow(const QString &sql, const db::Query &row) {
    db::Query *up = dbhouse->qup;
    up->Close();
    up->SQL.Clear();
    up->SQL.Add(sql);
    for (const QString &p : Search::paramNames(sql))
        up->ParamByName(p).setValue(row.FieldByName(p).Value());
    up->ExecSQL();
}

void ExecWith(const QString &sql, const QVariantMap &params) {
    db::Query *up = dbhouse->qup;
    up->Close();
    up->SQL.Clear();
    up->SQL.Add(sql);
    for (auto it = params.begin(); it != params.end(); ++it)
        up->ParamByName(it.key()).setValue(it.value());
    up->ExecSQL();
}

void LoadItems(QComboBox *box, db::Query *q, const QString &sql, const QString &column) {
    q->Close();
    q->SQL.Clear();
    q->SQL.Add(sql);
    q->Open();
    box->clear();
    for (q->First(); !q->Eof(); q->Next())
        box->addItem(q->FieldByName(column).AsString());
    q->Close();
    box->setCurrentIndex(-1);
}
