#pragma once
#include <QDialog>

class DBGrid;
class QLineEdit;
class QPushButton;

// "信息查询": the ETC cards in qdcetc, searchable by card number or plate.
// The caller fills qdcetc and reads its current row when the list closes
// with Yes.
class TFormdcetc : public QDialog {
    Q_OBJECT
public:
    explicit TFormdcetc(QWidget* owner);

    QLineEdit* Edit1;     // card number or plate
    QPushButton* BitBtn3; // 查询
    QPushButton* BitBtn1; // 确定
    QPushButton* BitBtn2; // 取消
    DBGrid* DBGrid1;

    void BitBtn3Click();

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;
};

// The card pick of the movement windows: the cards whose number starts with, or
// whose plate contains, `search` (every card when it is empty). No card at all:
// "没有查询到您需要的记录！". Otherwise the list is shown; on Yes each field of
// `takes` gets its column of the chosen row (empty texts when the list was left
// empty). True when the list closed with Yes.
struct EtcCardTake {
    const char* column;
    QLineEdit* into;
};
bool PickEtcCard(QWidget* owner, const QString& search, const QList<EtcCardTake>& takes);
