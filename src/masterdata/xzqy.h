#pragma once
#include <QDialog>

class QFormLayout;
class QLabel;
class QLineEdit;
class QPushButton;

// A region node's caption asked for: "确定" closes with Yes once a caption is
// typed, "返回" with No.
class NodeCaptionDialog : public QDialog {
    Q_OBJECT
public:
    QFormLayout *form;
    QLineEdit *Edit1;
    QPushButton *BitBtn1; // 确定
    QPushButton *BitBtn2; // 返回

    void BitBtn1Click();

protected:
    NodeCaptionDialog(QWidget *parent, const QString &caption, const QString &fieldLabel);
};

// Name of a new region node, beside or below the selected one.
class TFormxzqy : public NodeCaptionDialog {
    Q_OBJECT
public:
    explicit TFormxzqy(QWidget *parent = nullptr);

    QLabel *Label3; // caption of the selected node (同级目录名称)
    QLabel *Label4; // caption of its parent (上级目级名称)
};
