// BandEngine: every formula here keeps the print forms' own units — design
// values are half-points, the page height is points, a font height is in
// pixels of a 96 dpi screen — so forms print at the size they were drawn.
#include "reports/BandEngine.h"

#include <algorithm>
#include <cstdio>
#include <ctime>

#include "data/IniFile.h"
#include "data/NumberRules.h"
#include "data/TextRules.h"
#include "reports/FormVariables.h"
#include "reports/NumberPattern.h"
#include "sentence/ExpressionEvaluator.h"
#include "xbase/File.h"

namespace tavrel::reports {

namespace {

// The screen resolution the forms were drawn at; with no screen the forms
// keep their designed sizes.
constexpr double kPixelsPerInch = 96;
// The inner margin of every item's tab, hundredths of an inch.
constexpr int kTabMargin = 2;

// The cut is char_count characters from char_start, counted from 1 as the fast path's test shows;
// only a cut that really shortens the text goes through data::SafeCopy.
std::string Cut(const PrintItem& item, std::string text) {
  // Most texts are shorter than their cut: they go whole without a copy.
  if (item.whole_text || (item.char_start == 1 && static_cast<size_t>(item.char_count) >= text.size())) return text;
  return data::SafeCopy(text, item.char_start, item.char_count);
}

// The date printed by 'D' fields, from the local clock at the moment the item prints; the buffer
// of 16 holds the ten characters of %Y-%m-%d and its terminator.
std::string Today() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[16];
  std::strftime(text, sizeof text, "%Y-%m-%d", &local);
  return text;
}

// The contractor's name of "L" items: the program's own management
// information, read anew each time, as it may change while a window is open.
std::string ContractorName(const std::filesystem::path& program_dir) {
  // The lookup ignores case, so the file is found whatever case its folders and name have on disk;
  // a missing file prints an empty name.
  std::filesystem::path wanted = program_dir / "_MASTER" / "_MST" / "MANAGE.INI";
  auto found = xbase::FileSystem::Default()->FindIgnoringCase(wanted);
  if (!found.ok()) return {};
  return data::IniFile::Load(*found).Read("Work", "SIGONG");
}

// Indexed by the order of the Band enumerators, one entry for each of the seven bands, with main
// and joined rows sharing the DE area; PrintBand calls it only for SH and GH.
const char* AreaOf(Band band) {
  static const char* const kAreas[] = {"MT", "ST", "DE", "DE", "SH", "GH", "FO"};
  return kAreas[static_cast<int>(band)];
}

}  // namespace

// The setup is copied into the entry of the current slot (slot 1 or 2, hence index 0 or 1), so
// each of the two forms keeps its own setup.
bool BandEngine::Prepare() {
  if (!loader_.PrepareForPrinting()) return false;
  setups_[Slot()] = loader_.Setup();
  layout_.print_contents = true;
  layout_.filling = false;
  layout_.reserve_total = false;
  layout_.total_does_not_fit = false;
  return true;
}

// DM and the bands below it start under the main rows printed so far (dm), a joined row under dj,
// the top of the main row it belongs to. For example, paper_top 40, mt 60, st 30 and dm 100 put
// the next main row at 230 half-points.
int BandEngine::Origin(Band band) const {
  const PageLayout& p = layout_;
  int top = setup().paper_top;
  switch (band) {
    case Band::kMt:
      return top;
    case Band::kDj:
      return top + p.mt + p.st + p.dj + p.sh + p.gh;
    default:
      return top + p.mt + p.st + p.dm + p.sh + p.gh;
  }
}

// The sum is in half-points and paper_height in points, so the sum is halved before the test; the
// footer's height is always kept free. For example, base 130, dm 900, a detail of 40 and a footer
// of 50 make 1120, i.e. 560 points, which fits a page of 842. MT, DJ-less and FO bands never count
// as full.
bool BandEngine::PageFull(Band band) {
  const FormSetup& s = setup();
  PageLayout& p = layout_;
  int base = s.paper_top + p.mt + p.st + p.sh + p.gh;
  int total = (p.reserve_total && p.filling) ? s.gtotal_height : 0;
  long long sum = 0;
  switch (band) {
    case Band::kSt: sum = base + p.dm + s.stitle_height + s.footer_height; break;
    case Band::kDm: sum = base + p.dm + s.detail_height + s.footer_height + total; break;
    case Band::kDj: sum = base + p.dj + form().joined_height + s.footer_height + total; break;
    case Band::kSh: sum = base + p.dm + s.stotal_height + s.footer_height; break;
    case Band::kGh: sum = base + p.dm + s.gtotal_height + s.footer_height; break;
    default: return false;
  }
  bool full = sum / 2.0 > s.paper_height;
  // When a fill finds no more room for a row, it records whether the total would still have fitted
  // under the rows printed so far; BillReport fills once more when it would not.
  if (full && p.filling && (band == Band::kDm || band == Band::kDj || band == Band::kSh)) {
    p.total_does_not_fit = (base + p.dm + s.gtotal_height + s.footer_height) / 2.0 > s.paper_height;
  }
  return full;
}

// Fails when no print job is set (SetOutput not called or set to null).
Status BandEngine::NewPage() {
  if (!output_) return Status::InvalidArgument("no print job");
  return output_->NewPage();
}

// MT's height is the setup's mtitle_height, not the height its items take; a form without MT
// leaves every running height at zero.
Status BandEngine::PrintPageTitle() {
  PageLayout& p = layout_;
  p.mt = p.st = p.dm = p.dj = p.sh = p.gh = 0;
  if (!form().HasMt()) return Status::Ok();
  p.band = Band::kMt;
  auto height = PrintItems(form().bands.mt, Band::kMt, 0);
  if (!height.ok()) return height.status();
  p.mt = setup().mtitle_height;
  p.header_just_printed = true;
  return Status::Ok();
}

Status BandEngine::PrintPageFooter() {
  layout_.band = Band::kFo;
  auto height = PrintItems(form().bands.fo, Band::kFo, 0);
  return height.ok() ? Status::Ok() : height.status();
}

Status BandEngine::PrintBand(Band band) {
  const BandItems& bands = form().bands;
  // Any band other than ST or SH takes the GH items.
  const std::vector<int>& items = band == Band::kSt ? bands.st : band == Band::kSh ? bands.sh : bands.gh;
  layout_.band = band;
  // The band is set again after the page break, so that the band printed last is this one whatever
  // the break printed.
  if (PageFull(band)) TAVREL_RETURN_IF_ERROR(NewPage());
  layout_.band = band;
  auto printed = PrintItems(items, band, 0);
  if (!printed.ok()) return printed.status();
  // The band takes the height of all its items, skipped or not.
  int height = 0;
  for (int index : items) {
    const reports::PrintItem& item = form().items[static_cast<size_t>(index)];
    height = std::max(height, item.y + item.h);
  }
  (band == Band::kSt ? layout_.st : band == Band::kSh ? layout_.sh : layout_.gh) += height;
  // SH and GH items hold running sums; they start again after the band prints so the next subtotal
  // counts only rows printed after it.
  if (band == Band::kSh || band == Band::kGh) ResetAccumulators(form(), AreaOf(band));
  return Status::Ok();
}

Status BandEngine::PrintMainRow(bool refresh) {
  layout_.band = Band::kDm;
  if (PageFull(Band::kDm)) TAVREL_RETURN_IF_ERROR(NewPage());
  layout_.band = Band::kDm;
  // Variables are worked out only when asked for and never during a fill, where rows print no
  // contents.
  if (refresh && form().has_calculated && layout_.print_contents) TAVREL_RETURN_IF_ERROR(RefreshVariables());
  auto height = PrintItems(form().bands.dm, Band::kDm, 0);
  if (!height.ok()) return height.status();
  // The joined rows of this row start at its top: dj takes the old dm before dm grows by the row's
  // height.
  layout_.dj = layout_.dm;
  layout_.dm += *height;
  return Status::Ok();
}

Status BandEngine::PrintJoinedRow() {
  layout_.band = Band::kDj;
  if (PageFull(Band::kDj)) {
    // Continuation is off only while the page breaks and then comes back, so the first joined row
    // on the new page is still lifted as a continued one.
    bool continuation = layout_.continuation;
    layout_.continuation = false;
    Status status = NewPage();
    layout_.continuation = continuation;
    TAVREL_RETURN_IF_ERROR(status);
  }
  layout_.band = Band::kDj;
  if (form().has_calculated && layout_.print_contents) TAVREL_RETURN_IF_ERROR(RefreshVariables());
  // The first joined row prints at its designed Y within the main row; each later one is lifted by
  // joined_top, so it stacks right under the one before. With joined_top 40, an item at Y 40 and H
  // 30 prints at 0 and adds 30 to dj.
  auto height = PrintItems(form().bands.dj, Band::kDj, layout_.continuation ? form().joined_top : 0);
  if (!height.ok()) return height.status();
  layout_.dj += *height;
  layout_.continuation = true;
  return Status::Ok();
}

// The next main row then starts below the lowest joined row printed under this one.
void BandEngine::TakeJoinedHeight() { layout_.dm = std::max(layout_.dm, layout_.dj); }

// Each empty row is tested with filling and reserve_total set, so the grand total's height is kept
// free when asked; it then prints with contents off, drawing only edges. The loop ends on a full
// page, an error or a row that adds no height.
Status BandEngine::FillPage(Band band, bool reserve_total, FillRule rule) {
  if (!setup().fill_last) return Status::Ok();
  PageLayout& p = layout_;
  if (PageFull(rule.test_filled_band ? band : p.band)) {
    // With return_when_full an already full page is left as it is, without a new page.
    if (rule.return_when_full) return Status::Ok();
    TAVREL_RETURN_IF_ERROR(NewPage());
  }
  Status status;
  while (status.ok()) {
    p.band = band;
    p.filling = true;
    p.reserve_total = reserve_total;
    if (PageFull(band)) break;
    p.filling = false;
    p.print_contents = false;
    int& grown = band == Band::kDj ? p.dj : p.dm;
    int before = grown;
    if (band == Band::kDj) {
      p.continuation = true;
      status = PrintJoinedRow();
      TakeJoinedHeight();
      p.continuation = false;
    } else {
      status = PrintMainRow(false);
    }
    p.print_contents = true;
    // A row of no height would never fill the page.
    if (grown <= before) break;
  }
  p.filling = false;
  return status;
}

// Only items that were not skipped count toward the height returned here, unlike PrintBand's own
// height, which counts every item.
Result<int> BandEngine::PrintItems(const std::vector<int>& items, Band band, int lift) {
  int height = 0;
  for (int index : items) {
    const reports::PrintItem& item = form().items[static_cast<size_t>(index)];
    auto skipped = PrintOneItem(item, band, item.y - lift);
    if (!skipped.ok()) return skipped.status();
    if (!*skipped) height = std::max(height, item.y + item.h - lift);
  }
  return height;
}

// An item is skipped only when its contents print and it asks to be passed when empty; a skipped
// item draws neither edges nor attached items.
Result<bool> BandEngine::PrintOneItem(const reports::PrintItem& item, Band band, int y) {
  int top = Origin(band);
  PlaceItem(item, y, top);
  bool skip = false;
  if (layout_.print_contents) TAVREL_RETURN_IF_ERROR(PrintContents(item, skip));
  if (skip) return true;
  DrawEdges(item, y, top);
  if (item.etc_no == 1 || item.etc_no == 2) PrintAttached(item, y, top);
  return false;
}

void BandEngine::PlaceItem(const reports::PrintItem& item, int y, int top) {
  ReportOutput& out = *output_;
  const ItemFont& font = item.font;
  // The text line is centred in the item. With y + top of 200, H 40 and a text height of 16
  // pixels, 72 × 16 / 96 is 12 and the position is (200 + 52 / 2) / 2 + 1 = 114.
  out.SetYPos((y + top + (item.h + 72.0 * font.text_height / kPixelsPerInch) / 2) / 2 + 1);
  // A font height of 24 gives a size of -12.
  out.SetFont(font.face, -font.height * kPixelsPerInch / 192);
  out.SetFontColor(font.color);
  out.SetFontPitch(font.pitch);
  for (FontStyle style : {kBold, kItalic, kUnderline, kStrikeOut}) {
    if (font.styles & style) out.SetFontStyle(style);
  }
  out.ClearTabs();
  // The item's column in points: X 100 with paper_left 40 gives a tab at 70, and W 60 gives a
  // width of 30.
  out.SetTab((item.x + setup().paper_left) / 2.0, item.justify, item.w / 2.0, kTabMargin);
}

Status BandEngine::PrintContents(const reports::PrintItem& item, bool& skip) {
  ReportOutput& out = *output_;
  if (item.type == 'T') {
    out.PrintTab(item.caption);
  } else if (item.type == 'V') {
    for (const PrintVariable& variable : form().variables) {
      // A variable item's caption is its number pattern; every variable of that name prints, as
      // the loop does not stop at the first.
      if (variable.name == item.val_name) out.PrintTab(FormatNumber(variable.value, item.caption));
    }
  } else if (item.type == 'F' && item.field) {
    switch (item.field->field_type) {
      case 'C':
      case 'N': {
        auto text = FieldText(item, false);
        if (!text.ok()) return text.status();
        if (item.prt_pass && text->empty()) {
          skip = true;
        } else {
          out.PrintTab(*text);
        }
        break;
      }
      case 'D':
        out.PrintTab(Today());
        break;
      case 'P': {
        char text[24];
        // The page number is padded to four columns: page 7 with no offset prints "   7".
        std::snprintf(text, sizeof text, "%4d", loader_.page_offset + out.CurrentPage());
        out.PrintTab(text);
        break;
      }
      case 'L':
        out.PrintTab(ContractorName(loader_.program_dir()));
        break;
      default:
        break;
    }
  }
  return Status::Ok();
}

void BandEngine::DrawEdges(const reports::PrintItem& item, int y, int top) {
  ReportOutput& out = *output_;
  double left = (item.x + setup().paper_left) / 2.0;
  double right = (item.x + setup().paper_left + item.w) / 2.0;
  double upper = (y + top) / 2.0;
  double lower = (y + top + item.h) / 2.0;
  // A line_weight of 2 draws each edge three times, at offsets 0, 0.1 and 0.2 points; a negative
  // weight draws it once.
  int copies = std::max(loader_.line_weight, 0) + 1;
  // A heavier line is the same edge drawn again a tenth of a point along.
  for (int k = 0; k < copies; ++k) {
    double offset = 0.1 * k;
    if (item.line_left) {
      out.MoveTo(left + offset, upper);
      out.LineTo(left + offset, lower);
    }
    if (item.line_right) {
      out.MoveTo(right + offset, upper);
      out.LineTo(right + offset, lower);
    }
    if (item.line_top) {
      out.MoveTo(left, upper + offset);
      out.LineTo(right, upper + offset);
    }
    if (item.line_bottom) {
      out.MoveTo(left, lower + offset);
      out.LineTo(right, lower + offset);
    }
  }
}

void BandEngine::PrintAttached(const reports::PrintItem& host, int y, int top) {
  // etc_no 1 takes the items of E1, etc_no 2 those of E2; the item is a copy so the host's H does
  // not change the form itself.
  const std::vector<int>& attached = host.etc_no == 1 ? form().bands.e1 : form().bands.e2;
  for (int index : attached) {
    // The attached item keeps its own columns, font and edges, and takes the
    // host's row: its area (hence its top), Y and H.
    reports::PrintItem item = form().items[static_cast<size_t>(index)];
    item.h = host.h;
    PlaceItem(item, y, top);
    output_->PrintTab(item.caption);
    DrawEdges(item, y, top);
  }
}

// A field with a seek_field, a table without the named column, or neither a table nor a
// check_field of "*" gives empty text. 'N' fields are formatted with the caption as their pattern
// unless raw.
Result<std::string> BandEngine::FieldText(const reports::PrintItem& item, bool raw) {
  if (!item.field) return std::string();
  const FieldDefinition& field = *item.field;
  if (!field.seek_field.empty()) return std::string();
  std::string text;
  if (!field.table_name.empty()) {
    const xbase::Table* table = data_.TableNamed(field.table_name);
    int column = table ? table->FindField(field.field_name) : -1;
    if (column < 0) return std::string();
    text = table->GetText(column);
    if (!raw && field.field_type == 'C') {
      text = Cut(item, std::move(text));
    } else if (!raw && field.field_type == 'N') {
      bool numeric = table->Field(column).kind != xbase::FieldKind::kText;
      // A text column holding no number prints nothing rather than 0.
      if (!numeric && data::IsNotNumber(text)) return std::string();
      double value = numeric ? table->GetFloat(column) : static_cast<double>(data::TextToFloat(text));
      text = FormatNumber(value, item.caption);
    }
  } else if (field.check_field == "*") {
    auto computed = data_.Computed(field.field_name);
    if (!computed.ok()) return computed.status();
    if (computed->kind == ComputedField::Kind::kAmount) {
      text = raw ? sentence::FormatGeneral15(computed->amount) : FormatNumber(computed->amount, item.caption);
    } else {
      text = raw || computed->kind == ComputedField::Kind::kWholeText ? std::move(computed->text)
                                                                       : Cut(item, std::move(computed->text));
    }
  }
  // Display and raw alike, a number such as ".5" becomes "0.5".
  if (field.field_type == 'N' && !text.empty() && text[0] == '.') text.insert(text.begin(), '0');
  return text;
}

// Every variable is worked out even after a failure: a field that fails reads as empty text, and
// the first failure is the one returned.
Status BandEngine::RefreshVariables() {
  refresh_error_ = Status::Ok();
  reports::RefreshVariables(form(), [this](const reports::PrintItem& item) {
    if (!item.field || (item.field->field_type != 'C' && item.field->field_type != 'N')) return std::string();
    auto text = FieldText(item, true);
    if (text.ok()) return std::move(text).value();
    if (refresh_error_.ok()) refresh_error_ = text.status();
    return std::string();
  });
  return refresh_error_;
}

}  // namespace tavrel::reports
