#pragma once
#include "platform/db/query.h"

#include <QDateTime>
#include <QObject>
#include <QString>

// The data module: the one connection and the shared statement components.
// Every statement of the program runs on one of these, in the order Close,
// SQL, ParamByName, Open or ExecSQL (OpenWith and ExecWith in one call).
class Tdbhouse : public QObject {
    Q_OBJECT
public:
    explicit Tdbhouse(QObject* parent = nullptr);

    db::Query* qcx;
    db::Query* qins;
    db::Query* qup;
    db::Query* qin;
    db::Query* qdel;
    db::Query* qlsh;
    db::Query* qsum;
    db::Query* qty;
    db::Query* qkhcx;
    db::Query* qfzcx;
    db::Query* qcx5;
    db::Query* qlx;
    db::Query* qy;
    db::Query* qtx;
    db::Query* qls;
    db::Query* qdctp;
    db::Query* qtp;
    db::Query* qmax;
    db::Query* qcsh;
    db::Query* qsave;
    db::Query* userk;
    db::Query* q1;
    db::Query* pub;
    db::Query* quserk;
    db::Query* funk;
    db::Query* subfunk;
    db::Query* yhgrant;
    db::Query* cx;
    db::Query* qed;
    db::Query* qsave2;
    db::Query* qsave3;
    db::Query* qsave4;
    db::Query* qkdst;
    db::Query* qbmcx;
    db::Query* qgbcx;
    db::Query* qgsbmcx;
    db::Query* qygcx;
    db::Query* qjsycx;
    db::Query* qwlcx;
    db::Query* qykcx;
    db::Query* qykczcx;
    db::Query* qcldacx;
    db::Query* qpjcx;
    db::Query* qsqcx;
    db::Query* qcjcx;
    db::Query* qjycx;
    db::Query* qcljytj;
    db::Query* qgfcx;
    db::Query* qnjcx;
    db::Query* qbxcx;
    db::Query* qbsjcx;
    db::Query* qwbcx;
    db::Query* qwbpj;
    db::Query* qwxglbd;
    db::Query* qsumbd;
    db::Query* qinsbd;
    db::Query* qupbd;
    db::Query* qwzcx;
    db::Query* qsgcx;
    db::Query* qsrcx;
    db::Query* qebcx;
    db::Query* qtcx;
    db::Query* qetcfk;
    db::Query* qetccz;
    db::Query* qdcetc;
    db::Query* qxhcx;
    db::Query* qbxdq;
    db::Query* qbydq;
    db::Query* qgfdq;
    db::Query* qjzdq;
    db::Query* qnjdq;
    db::Query* qebdq;
    db::Query* qtdq;
    db::Query* qxhmxcx;
    db::Query* qhcx;
    db::Query* qfyhz;
    db::Query* qbmtj;
    db::Query* qcctj;
    db::Query* qccmxcx;
    db::Query* qbmycmx;
    db::Query* qyhtj;
    db::Query* qbsjtj;
    db::Query* qsrtj;
    db::Query* qlrtj;
    db::Query* qjsybt;
    db::Query* qjsycctj;
    db::Query* qpjtj;
    db::Query* qzhcx;
    db::Query* qqkmxcx;
    db::Query* qhkmxcx;
    db::Query* qzy;
    db::Query* qqktj;

    // Component by name (tests and generic code).
    db::Query* byName(const QString& name) const;
};

extern Tdbhouse* dbhouse;

// Login state: program-wide values that any window may read.
extern QString CurrentOperatorCode;
extern QString CurrentOperatorName;
extern QString CurrentUserId;
extern QString CurrentFleet;
extern QString OrganisationName;
extern QString StartupOrganisationName; // the approval sheet's copy read at start-up
extern int ChildFormTop;
extern int ChildFormLeft;
extern int CurrentRowIid;
extern QString ReturnDispatchNo;
extern int ReturnDispatchIid;
extern QString ReturnDriverName;
extern double ReturnStartMileage;
extern QString CurrentDebtNo;
extern unsigned char PictureKind;
extern QString SelectedRegionCaption;
extern bool InstitutionEditMode;
extern bool LoginOk;

// Puts every login-state value back to its initial value (a new run).
void ResetLoginState();
