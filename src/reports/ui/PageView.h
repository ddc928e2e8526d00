// PageView: one recorded page drawn on screen at a zoom, as white paper on
// grey, at its real size on the screen at 100 %.
#pragma once

#include <QWidget>

#include "reports/PageRecorder.h"
#include "reports/render/PagePainter.h"

namespace tavrel::reports::ui {

class PageView : public QWidget {
  Q_OBJECT

 public:
  // `pages` and `fonts` must outlive the view.
  PageView(const PageRecorder& pages, render::FontResolver& fonts, QWidget* parent = nullptr);

  void SetPage(int index);
  int page() const { return index_; }
  // Percent: 100 shows a point as a point of the screen.
  void SetZoom(int percent);
  int zoom() const { return zoom_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  double Scale() const;
  void Resize();

  const PageRecorder& pages_;
  render::PagePainter painter_;
  int index_ = 0;
  int zoom_ = 100;
};

}  // namespace tavrel::reports::ui
