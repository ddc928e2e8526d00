/*
 * Builds the line editors for the summary grid's cells. The model's field role names the editor,
 * and its decimals role picks the check: a digit pattern for amount cells, or, for text cells, a
 * length limit counted in code page 949 bytes against the field's width in the catalogue's
 * ECODW0.DBF layout.
 */
#include "views/ui/SummaryCellPainter.h"

#include <QLineEdit>
#include <QRegularExpressionValidator>

#include "data/TableCatalogue.h"
#include "views/ui/CoreText.h"
#include "views/ui/EstimateGridModel.h"

namespace tavrel::views::ui {

namespace {

// Accepts a text while its code page 949 form fits `bytes`.
class Cp949LengthValidator : public QValidator {
 public:
  Cp949LengthValidator(int bytes, QObject* parent) : QValidator(parent), bytes_(bytes) {}
  // The whole text is checked on every keystroke. Returning Invalid instead of Intermediate makes
  // the line edit refuse the keystroke that would pass the limit: with a width of 4, two Korean
  // characters fit but a third is refused.
  State validate(QString& input, int&) const override {
    return static_cast<int>(ToCore(input).size()) <= bytes_ ? Acceptable : Invalid;
  }

 private:
  int bytes_;
};

// A field name not found in the spec gives 0, so its editor accepts only an empty text.
int FieldWidth(const QString& field) {
  const data::TableSpec* spec = data::FindTableSpec("ECODW0.DBF");
  for (const xbase::FieldSpec& stored : spec->fields) {
    if (QString::fromStdString(stored.name) == field) return stored.width;
  }
  return 0;
}

}  // namespace

QWidget* SummaryCellPainter::CreateCellEditor(QWidget* parent, const QStyleOptionViewItem&,
                                              const QModelIndex& index) const {
  QString field = index.data(EstimateGridModel::kFieldRole).toString();
  auto* editor = new QLineEdit(parent);
  editor->setFrame(false);
  editor->setObjectName(field + QStringLiteral("Editor"));
  // A non-negative decimals role marks an amount column. The pattern checks only characters and
  // length; whether the text is a number is left to the editor when the model writes it.
  if (index.data(EstimateGridModel::kDecimalsRole).toInt() >= 0) {
    // Whole won, as the amount is shown; separators may be typed or pasted.
    editor->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("-?[0-9,]{0,20}")), editor));
    editor->setAlignment(Qt::AlignRight);
  } else {
    editor->setValidator(new Cp949LengthValidator(FieldWidth(field), editor));
  }
  return editor;
}

}  // namespace tavrel::views::ui
