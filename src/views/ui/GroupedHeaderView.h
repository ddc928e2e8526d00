// GroupedHeaderView: a grid's column titles on three lines — a group title
// drawn once across the neighbouring columns it covers, their own titles
// beneath it; a column without a group has its title centred on all three.
#pragma once

#include <QHeaderView>
#include <QString>

namespace tavrel::views::ui {

class GroupedHeaderView : public QHeaderView {
  Q_OBJECT

 public:
  // A horizontal header; the model gives a column's group title (QString,
  // empty for none) under `group_role` and its own title as DisplayRole.
  explicit GroupedHeaderView(int group_role, QWidget* parent = nullptr);

  QSize sizeHint() const override;

  // Where the group title over `logical_index` is drawn, in viewport
  // coordinates across every column of its run; an empty rectangle when the
  // column has no group or is hidden.
  QRect GroupRect(int logical_index) const;
  QString GroupTitle(int logical_index) const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void paintSection(QPainter* painter, const QRect& rect, int logical_index) const override;

 private:
  struct Band {
    QRect rect;
    QString title;
    int first_logical = -1;
    int last_logical = -1;
  };
  QList<Band> Bands() const;
  int BandHeight() const;

  int group_role_;
};

}  // namespace tavrel::views::ui
