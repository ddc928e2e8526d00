/*
 * Draws a horizontal header whose sections carry a group title under a custom model role. Each run
 * of neighbouring shown columns that share a title, as ColumnGroupSpans finds it, becomes a band
 * across the top third of the header. The band is painted once after the ordinary sections, and
 * grouped sections draw their own titles below it. Bands are rebuilt from the header's current
 * order, sizes and hidden sections on every paint and query, so no state has to be kept in step.
 */
#include "views/ui/GroupedHeaderView.h"

#include <QPaintEvent>
#include <QPainter>
#include <string>
#include <vector>

#include "views/ColumnGroups.h"

namespace tavrel::views::ui {

namespace {

constexpr int kTitleLines = 3;

}  // namespace

GroupedHeaderView::GroupedHeaderView(int group_role, QWidget* parent)
    : QHeaderView(Qt::Horizontal, parent), group_role_(group_role) {
  setDefaultAlignment(Qt::AlignCenter);
  // A resized or moved column changes the width (and so the centred title)
  // of a band that may begin left of the part QHeaderView repaints.
  connect(this, &QHeaderView::sectionResized, viewport(), qOverload<>(&QWidget::update));
  connect(this, &QHeaderView::sectionMoved, viewport(), qOverload<>(&QWidget::update));
}

QSize GroupedHeaderView::sizeHint() const {
  QSize hint = QHeaderView::sizeHint();
  // Three text lines plus the style's header margin above and below; only the height differs from
  // the default hint.
  hint.setHeight(kTitleLines * fontMetrics().height() +
                 2 * style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, this));
  return hint;
}

// A third of the header's height, e.g. 20 of 60 pixels; grouped sections start their own titles
// this far down.
int GroupedHeaderView::BandHeight() const { return height() / kTitleLines; }

QString GroupedHeaderView::GroupTitle(int logical_index) const {
  if (!model()) return {};
  return model()->headerData(logical_index, orientation(), group_role_).toString();
}

QList<GroupedHeaderView::Band> GroupedHeaderView::Bands() const {
  // The shown columns in their shown order; hidden ones part no run.
  std::vector<int> shown;
  std::vector<std::string> groups;
  for (int visual = 0; visual < count(); ++visual) {
    int logical = logicalIndex(visual);
    if (isSectionHidden(logical)) continue;
    shown.push_back(logical);
    groups.push_back(GroupTitle(logical).toStdString());
  }
  QList<Band> bands;
  // A span's first and count index the shown list, so they are mapped back to logical sections.
  // The band then runs from the first section's left edge to the last section's right edge.
  for (const ColumnGroupSpan& span : ColumnGroupSpans(groups)) {
    int first = shown[span.first];
    int last = shown[span.first + span.count - 1];
    int left = sectionViewportPosition(first);
    int right = sectionViewportPosition(last) + sectionSize(last);
    bands.append({QRect(left, 0, right - left, BandHeight()), QString::fromStdString(span.title),
                  first, last});
  }
  return bands;
}

QRect GroupedHeaderView::GroupRect(int logical_index) const {
  // Hidden or out-of-range sections get an empty rectangle without building any bands.
  if (logical_index < 0 || logical_index >= count() || isSectionHidden(logical_index)) return {};
  int visual = visualIndex(logical_index);
  for (const Band& band : Bands()) {
    // Compared by visual position, since a run is contiguous on screen rather than in the model.
    if (visualIndex(band.first_logical) <= visual && visual <= visualIndex(band.last_logical))
      return band.rect;
  }
  return {};
}

void GroupedHeaderView::paintSection(QPainter* painter, const QRect& rect,
                                     int logical_index) const {
  // A grouped column's own title takes the lines below its group's band,
  // which paintEvent draws once across the run.
  QRect own = GroupTitle(logical_index).isEmpty() ? rect : rect.adjusted(0, BandHeight(), 0, 0);
  QHeaderView::paintSection(painter, own, logical_index);
}

void GroupedHeaderView::paintEvent(QPaintEvent* event) {
  QHeaderView::paintEvent(event);
  QPainter painter(viewport());
  for (const Band& band : Bands()) {
    // Bands outside the repainted area are skipped; the constructor's connections make sure a band
    // changed by a resize or move is repainted whole.
    if (!band.rect.intersects(event->rect())) continue;
    QStyleOptionHeader option;
    initStyleOption(&option);
    option.rect = band.rect;
    option.section = band.first_logical;
    option.text = band.title;
    option.textAlignment = Qt::AlignCenter;
    option.position = QStyleOptionHeader::Middle;
    style()->drawControl(QStyle::CE_Header, &option, &painter, this);
  }
}

}  // namespace tavrel::views::ui
