#include "Unit7.h"

#include "DbLookupCombo.h"
#include "EditorWindow.h"
#include "Messages.h"
#include "Products.h"
#include "Unit6.h"

#include <QClipboard>
#include <QFormLayout>
#include <QGuiApplication>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QValidator>

#include <algorithm>

using namespace platform;

TForm7 *Form7 = nullptr;

namespace {

const char *const ItemSql = "select * from cmn_classifier.item where id_level=2 order by s_caption";

// The largest factor: a number of boxes per piece is far below it, and every report can still multiply it.
constexpr int FactorWholeDigits = 9;

bool isFactorText(const QString &text)
{
    return std::all_of(text.begin(), text.end(),
                       [](QChar c) { return (c >= '0' && c <= '9') || c == '.' || c == ','; });
}

// The factor box holds digits and decimal separators however its text arrives: typed, pasted or dropped.
class FactorValidator : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString &input, int &position) const override
    {
        if (input != input.trimmed()) {
            input = input.trimmed();
            position = std::min(position, int(input.size()));
        }
        return isFactorText(input) ? Acceptable : Invalid;
    }
};

// Why the factor text cannot be stored, or empty: it must be a number below a billion with a point or a
// comma before its decimals.
QString factorRefusal(const QString &text)
{
    static const QRegularExpression shape(R"(^(\d+)?([.,]\d*)?$)");
    const QRegularExpressionMatch m = shape.match(text);
    if (!m.hasMatch() || !text.contains(QRegularExpression("\\d")))
        return QString("В поле «Расценка» должно быть число, а введено «%1».").arg(text);
    QString whole = m.captured(1);
    while (whole.startsWith('0'))
        whole.remove(0, 1);
    if (whole.size() > FactorWholeDigits)
        return QString("Число «%1» слишком велико для поля «Расценка»: наибольшее — %2.")
            .arg(text.size() > 40 ? text.left(40) + "…" : text, QString(FactorWholeDigits, '9'));
    return {};
}

} // namespace

TForm7::TForm7(QWidget *parent) : Form(parent), item(DataModule6->ADO_DB, ItemSql)
{
    Form7 = this;
    GroupBox1 = new QGroupBox("Данные об изделии");
    Edit1 = new QLineEdit;
    Edit1->setMaxLength(254);
    Edit1->setMinimumWidth(360);
    Edit2 = new QLineEdit;
    Edit2->setFixedWidth(90);
    Edit2->setValidator(new FactorValidator(Edit2));
    Edit2->installEventFilter(this);
    cb_item = new DbLookupCombo;
    cb_item->setSource(&item, "id", "s_caption");
    cb_item->setMaxVisibleItems(10);
    auto *fields = new QFormLayout(GroupBox1);
    fields->addRow("Марка", Edit1);
    fields->addRow("Расценка", Edit2);
    fields->addRow("Номенклатурная группа", cb_item);

    const EditorButtons buttons = buildEditorWindow(this, GroupBox1);
    Button1 = buttons.save;
    Button2 = buttons.cancel;
    onClick(Button1, [this] { Button1Click(); });
}

TForm7::~TForm7()
{
    if (Form7 == this)
        Form7 = nullptr;
}

void TForm7::FormActivate()
{
    Edit1->setFocus();
}

bool TForm7::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != Edit2 || event->type() != QEvent::KeyPress)
        return Form::eventFilter(watched, event);
    auto *key = static_cast<QKeyEvent *>(event);
    if (key->matches(QKeySequence::Paste)) {
        // Pasted text meets the rule of typed text; the box takes nothing of a text it refuses.
        QString pasted = QGuiApplication::clipboard()->text().trimmed();
        pasted.replace(',', '.');
        if (isFactorText(pasted)) {
            Edit2->insert(pasted);
            return true;
        }
        errorBox(QString("В поле «Расценка» можно вставить только цифры и десятичную точку, а не «%1».")
                       .arg(pasted.size() > 40 ? pasted.left(40) + "…" : pasted));
        return true;
    }
    const QString text = key->text();
    if (text.isEmpty() || !text.at(0).isPrint() || (text.at(0) >= '0' && text.at(0) <= '9'))
        return false;
    if (text == "." || text == ",")
        Edit2->insert(".");
    else
        noteDroppedKey(Edit2, "В поле «Расценка» можно вводить только цифры и десятичную точку.");
    return true;
}

void TForm7::Button1Click()
{
    const QString mark = Edit1->text().trimmed();
    const QString factor = Edit2->text().trimmed();
    const QVariant group = cb_item->keyValue();
    if (mark.isEmpty() || factor.isEmpty() || group.isNull() || group.toString() == "0") {
        errorBox("Все поля должны быть заполнены!");
        return;
    }
    if (!storableText(mark, "Марка"))
        return;
    if (const QString refusal = factorRefusal(factor); !refusal.isEmpty()) {
        errorBox(refusal);
        return;
    }
    // The factor as the decimal text the server reads, with a point whatever separator was typed or shown.
    const Products::Product product{mark, QString(factor).replace(',', '.'), group};
    if (Tag == 2)
        Products::changeProduct(*DataModule6, Shown, product);
    else
        Products::addProduct(*DataModule6, product);
    DataModule6->Izdel.reopen();
    close();
}
