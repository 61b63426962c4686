/*
 * Parses RTF bytes into a QTextDocument in one forward pass. run() scans braces, control words,
 * control symbols and plain bytes, and keeps a stack of Group states: each '{' copies its parent
 * and each '}' pops it. Every character goes through character(), which sends it by the current
 * destination into pending text, the font table, the colour table or picture hex digits, or drops
 * it. Pending text goes into the cursor with the top group's format before a brace or a text
 * control word can change that format. Pictures gather bytes until their group closes, are checked
 * against the Limits, and are then decoded or replaced by the placeholder.
 */
#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextImageFormat>
#include <algorithm>
#include <cstring>
#include <map>
#include <vector>

#include "cp1252.h"
#include "names.h"
#include "rtf.h"

namespace rtf {

namespace {

// Where a group's characters go. A new group copies its parent's destination, so everything nested
// in a table, a picture or a skipped group stays there.
enum class Dest { Text, Skip, FontTable, ColorTable, Picture };
// None until the picture group names its format. Other marks formats that are known but not shown,
// and pictureDigit ignores their hex digits.
enum class PictKind { None, Png, Jpeg, Other };

// Character properties of one group. \plain resets them to these defaults; halfPoints 24 is 12
// points, because charFormat divides by 2.
struct CharProps {
  int font = -1;          // -1: the default font (\deff)
  int halfPoints = 24;
  bool bold = false;
  bool italic = false;
  bool underline = false;
  int colour = 0;         // 0: automatic
};

// Tab stops of one paragraph: as many as word processors allow, within the
// widest page they know.
constexpr int kMaxTabStops = 64;
// At 15 twips per pixel, as the tabs field uses, the farthest stop allowed is 2112 pixels.
constexpr long long kMaxTabTwips = 31680;

// The state of one brace level. run() copies the parent's state on '{', so a property set inside a
// group ends at its '}'.
struct Group {
  Dest dest = Dest::Text;
  CharProps chr;
  Qt::Alignment align = Qt::AlignLeft;
  QList<QTextOption::Tab> tabs;   // in pixels, 15 twips each
  int uc = 1;             // characters that stand in for each \u
  bool starred = false;   // "\*" seen: the group is skipped unless we know it
};

// The one picture being read. \pict resets it, and finishPicture takes it when the picture group
// closes; goalW and goalH are twips, scaleX and scaleY are percentages.
struct Picture {
  PictKind kind = PictKind::None;
  QByteArray data;
  int nibble = -1;        // a first hex digit waiting for its partner
  // Set once a byte would pass maxPictureBytes. Later bytes are dropped and the picture becomes
  // the placeholder.
  bool tooLarge = false;
  long long goalW = 0, goalH = 0, scaleX = 100, scaleY = 100;
};

// Destinations whose content is never document text. Starred destinations
// are skipped anyway; these are the ones old writers leave unstarred.
bool skippedDestination(const QByteArray& w) {
  static const char* const names[] = {
      "stylesheet", "info",     "header",      "headerl",   "headerr",  "headerf",
      "footer",     "footerl",  "footerr",     "footerf",   "footnote", "annotation",
      "listtable",  "listoverridetable",       "revtbl",    "rsidtbl",  "filetbl",
      "xe",         "tc",       "txe",         "objdata",   "objclass", "nonshppict",
      "themedata",  "colorschememapping",      "datastore", "latentstyles", "xmlnstbl",
      "author",     "operator", "title",       "subject",   "keywords", "comment",
      "doccomm",    "bkmkstart", "bkmkend",    "fldinst",   "private"};
  // A linear scan that compares bytes, so matching is case-sensitive, as RTF control words are.
  for (const char* n : names)
    if (w == n) return true;
  return false;
}

bool isHex(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}
int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  // Callers check isHex first, so this branch only gets 'A' to 'F'.
  return c - 'A' + 10;
}
bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Holds the position, the group stack and the table state of one read. run() starts from i_ and
// the tables as they stand, so each read uses a fresh Reader, as read() does.
class Reader {
 public:
  // Keeps references to data and limits, so both must outlive the Reader. run() makes the cursor
  // again after clearing the document.
  Reader(const QByteArray& data, QTextDocument& doc, const Limits& limits)
      : d_(data), doc_(doc), cur_(&doc), limits_(limits) {}

  bool run(QString* error);
  // Counts added by insertPicture and finishPicture. read() copies them out even when run() fails.
  ReadReport report;

 private:
  // ------------------------------------------------------------ text out
  QTextCharFormat charFormat() const {
    // Builds a complete format from the top group alone, so every run carries all its properties.
    // A colour index of 0, one out of range, or one naming an invalid table entry leaves the
    // foreground unset.
    const CharProps& c = top().chr;
    QTextCharFormat f;
    const QString family = fontName(c.font);
    if (!family.isEmpty()) f.setFontFamilies({family});
    // Half-points become points, so \fs21 gives 10.5 pt.
    f.setFontPointSize(c.halfPoints / 2.0);
    f.setFontWeight(c.bold ? QFont::Bold : QFont::Normal);
    f.setFontItalic(c.italic);
    f.setFontUnderline(c.underline);
    if (c.colour > 0 && c.colour < static_cast<int>(colours_.size()) &&
        colours_[static_cast<size_t>(c.colour)].isValid())
      f.setForeground(colours_[static_cast<size_t>(c.colour)]);
    return f;
  }
  // A negative number means the \deff font, and an unknown number falls back to it. With neither
  // in the table the result is empty and charFormat sets no family. For example, \f7 with only
  // font 0 known and deff 0 gives font 0's name.
  QString fontName(int n) const {
    auto it = fonts_.find(n < 0 ? deff_ : n);
    if (it == fonts_.end()) it = fonts_.find(deff_);
    return it == fonts_.end() ? QString() : it->second;
  }
  // All pending text goes in with one format, the top group's as it is now. That is why callers
  // flush before they change properties or groups.
  void flush() {
    if (pending_.isEmpty()) return;
    cur_.insertText(pending_, charFormat());
    pending_.clear();
  }
  // The top group's alignment and tabs replace the block format of the cursor's block, so the
  // properties at a paragraph's end decide it. newBlock false serves the document's last
  // paragraph, so no empty block follows it.
  void endParagraph(bool newBlock) {
    flush();
    QTextBlockFormat bf;
    bf.setAlignment(top().align);
    if (!top().tabs.isEmpty()) bf.setTabPositions(top().tabs);
    cur_.setBlockFormat(bf);
    if (newBlock) cur_.insertBlock();
  }

  // A character of content, routed by the destination.
  void character(char16_t c) {
    if (skipChars_ > 0) {
      --skipChars_;
      return;
    }
    switch (top().dest) {
      case Dest::Text: pending_ += QChar(c); break;
      case Dest::FontTable:
        // A ';' ends a font entry; a name is capped at 256 characters.
        if (c == u';') commitFont();
        else if (fontBuf_.size() < 256) fontBuf_ += QChar(c);
        break;
      case Dest::ColorTable:
        // Only ';' matters here; the components come from the \red, \green and \blue control
        // words.
        if (c == u';') commitColour();
        break;
      case Dest::Picture: pictureDigit(c); break;
      case Dest::Skip: break;
    }
  }

  // ------------------------------------------------------------ tables
  void commitFont() {
    // Stores the buffered name under the number of the last \f, and a repeated number replaces the
    // earlier name. Empty names, no number yet, or a table already at 4096 entries store nothing.
    // Besides ';', the next \f and the font table's closing brace also call this, so an entry
    // without ';' still counts.
    const QString name = fontBuf_.trimmed();
    fontBuf_.clear();
    if (name.isEmpty() || fontNum_ < 0 || fonts_.size() >= 4096) return;
    fonts_[fontNum_] = name;
  }
  // Each ';' adds one entry, so indices match \cf numbers. The table's leading ';' gives entry 0
  // as an invalid colour, the automatic one. An entry that names only some components gets 0 for
  // the others.
  void commitColour() {
    if (colours_.size() < 4096)
      colours_.push_back(colourSet_ ? QColor(red_, green_, blue_) : QColor());
    red_ = green_ = blue_ = 0;
    colourSet_ = false;
  }

  // ------------------------------------------------------------ pictures
  void pictureDigit(char16_t c) {
    // Non-hex characters such as line breaks between rows are skipped without breaking a pair:
    // "8", a line end, then "9" give the byte 0x89.
    if (pict_.kind != PictKind::Png && pict_.kind != PictKind::Jpeg) return;
    if (c > 0x7F || !isHex(static_cast<char>(c))) return;
    const int v = hexValue(static_cast<char>(c));
    if (pict_.nibble < 0) {
      pict_.nibble = v;
      return;
    }
    appendPictureByte(static_cast<char>(pict_.nibble << 4 | v));
    pict_.nibble = -1;
  }
  void appendPictureByte(char b) {
    // The cap is checked per byte, so a picture holds at most maxPictureBytes before it is marked.
    if (pict_.data.size() >= limits_.maxPictureBytes) {
      pict_.tooLarge = true;
      return;
    }
    pict_.data.append(b);
  }
  // pict_ is reset first, so a later \pict starts empty. Only a picture whose surrounding group is
  // running text is shown or replaced; elsewhere it leaves nothing.
  void finishPicture() {
    Picture p = std::move(pict_);
    pict_ = Picture{};
    if (top().dest != Dest::Text) return;
    flush();
    // The placeholder is flushed at once, in the current character format, and counted.
    if (!insertPicture(p)) {
      pending_ += kPicturePlaceholder;
      flush();
      ++report.placeholders;
    }
  }
  // Tests cheaply before decoding. QImageReader's header size is checked against the per-picture
  // and running total pixel limits, so an oversized image is refused without being decoded. For
  // example, an 8000x6000 PNG is 48,000,000 pixels, over the default 40,000,000, and becomes the
  // placeholder.
  bool insertPicture(const Picture& p) {
    if ((p.kind != PictKind::Png && p.kind != PictKind::Jpeg) || p.tooLarge || p.data.isEmpty())
      return false;
    QBuffer buf;
    buf.setData(p.data);
    buf.open(QIODevice::ReadOnly);
    QImageReader r(&buf, p.kind == PictKind::Png ? "png" : "jpeg");
    const QSize s = r.size();
    if (!s.isValid() || s.isEmpty()) return false;
    // The product is taken in long long, so two large int dimensions cannot overflow.
    const long long pixels = static_cast<long long>(s.width()) * s.height();
    if (pixels > limits_.maxPicturePixels || totalPixels_ + pixels > limits_.maxTotalPixels)
      return false;
    // Decode once here, so that damaged data becomes the placeholder now and
    // not a blank box later.
    if (r.read().isNull()) return false;
    // Only pictures that decode use up the total pixel budget.
    totalPixels_ += pixels;

    QTextImageFormat f;
    f.setName(detail::addPicture(doc_, p.data));
    // Shown at the size the file asks for, within reason; otherwise at the
    // picture's own size.
    auto shown = [](long long goal, long long scale, int natural) {
      const double px = goal * static_cast<double>(scale) / 100.0 / 15.0;
      return goal > 0 && scale > 0 && px >= 1 && px <= 20000 ? px : double(natural);
    };
    f.setWidth(shown(p.goalW, p.scaleX, s.width()));
    f.setHeight(shown(p.goalH, p.scaleY, s.height()));
    cur_.insertImage(f);
    ++report.pictures;
    return true;
  }

  // ------------------------------------------------------------ controls
  Group& top() { return stack_.back(); }
  const Group& top() const { return stack_.back(); }
  void controlWord(const QByteArray& w, bool hasParam, long long n);
  void controlSymbol(char c);

  const QByteArray& d_;
  QTextDocument& doc_;
  QTextCursor cur_;
  const Limits& limits_;
  size_t i_ = 0;
  std::vector<Group> stack_;
  QString pending_;
  int skipChars_ = 0;
  int deff_ = 0;
  std::map<int, QString> fonts_;
  // -1 until a \f inside the font table names an entry.
  int fontNum_ = -1;
  QString fontBuf_;
  // Indexed by \cf number; entry 0 is the automatic colour.
  std::vector<QColor> colours_;
  int red_ = 0, green_ = 0, blue_ = 0;
  bool colourSet_ = false;
  Picture pict_;
  long long totalPixels_ = 0;
};

void Reader::controlWord(const QByteArray& w, bool hasParam, long long n) {
  Group& g = top();
  // The first control word of a "{\*" group names a destination we either
  // know or skip.
  if (g.starred) {
    g.starred = false;
    if (w == "shppict") return;  // holds the picture itself; read it
    g.dest = Dest::Skip;
    return;
  }
  if (g.dest == Dest::Skip) return;

  // \b, \i and the underline words switch on with no parameter or a nonzero one; \b0 switches off.
  auto on = [&] { return !hasParam || n != 0; };

  if (w == "u" && hasParam) {
    const long long v = n < 0 ? n + 65536 : n;
    if (v >= 0 && v <= 0xFFFF) character(static_cast<char16_t>(v));
    skipChars_ = g.uc;
    return;
  }
  // A control word inside the stand-in characters of \u counts as one.
  if (skipChars_ > 0) {
    --skipChars_;
    return;
  }
  if (w == "uc") {
    g.uc = static_cast<int>(std::clamp<long long>(hasParam ? n : 1, 0, 10));
    return;
  }

  switch (g.dest) {
    case Dest::FontTable:
      if (w == "f") {
        commitFont();
        fontNum_ = static_cast<int>(std::clamp<long long>(n, -1, 1 << 20));
      }
      return;
    case Dest::ColorTable:
      // Each component is clamped to 0..255 and marks the entry as set.
      if (w == "red") red_ = static_cast<int>(std::clamp<long long>(n, 0, 255)), colourSet_ = true;
      else if (w == "green") green_ = static_cast<int>(std::clamp<long long>(n, 0, 255)), colourSet_ = true;
      else if (w == "blue") blue_ = static_cast<int>(std::clamp<long long>(n, 0, 255)), colourSet_ = true;
      return;
    case Dest::Picture:
      if (w == "pngblip") pict_.kind = PictKind::Png;
      else if (w == "jpegblip") pict_.kind = PictKind::Jpeg;
      else if (w == "emfblip" || w == "wmetafile" || w == "macpict" || w == "pmmetafile" ||
               w == "dibitmap" || w == "wbitmap")
        pict_.kind = PictKind::Other;
      else if (w == "picwgoal") pict_.goalW = n;
      else if (w == "pichgoal") pict_.goalH = n;
      else if (w == "picscalex") pict_.scaleX = n;
      else if (w == "picscaley") pict_.scaleY = n;
      return;
    case Dest::Skip:
      return;
    case Dest::Text:
      break;
  }

  // Text still pending in the old properties goes in before any word below can change them.
  flush();
  if (w == "fonttbl") {
    g.dest = Dest::FontTable;
  } else if (w == "colortbl") {
    g.dest = Dest::ColorTable;
    // A new colour table replaces the old one, so \cf indices refer to the last table read.
    colours_.clear();
  } else if (w == "pict") {
    g.dest = Dest::Picture;
    // A fresh picture; its bytes arrive as hex digits through character(), or raw through \bin.
    pict_ = Picture{};
  } else if (skippedDestination(w)) {
    g.dest = Dest::Skip;
  } else if (w == "deff") {
    deff_ = static_cast<int>(std::clamp<long long>(n, 0, 1 << 20));
  } else if (w == "par" || w == "sect" || w == "page") {
    // Section and page breaks become paragraph breaks.
    endParagraph(true);
  } else if (w == "line") {
    // U+2028, the line separator, which QTextDocument shows as a line break within the block.
    character(0x2028);
  } else if (w == "tab" || w == "cell" || w == "nestcell") {
    // A table's cells read as tab-separated text, a row as a paragraph.
    character(u'\t');
  } else if (w == "row" || w == "nestrow") {
    endParagraph(true);
  } else if (w == "plain") {
    // Resets every character property, including the font to -1, which is the \deff font.
    g.chr = CharProps{};
  } else if (w == "pard") {
    // Resets only paragraph properties; character properties remain.
    g.align = Qt::AlignLeft;
    g.tabs.clear();
  } else if (w == "tx") {
    // A stop in twips becomes pixels at 15 twips each, so \tx1440 is 96 pixels. Negative stops,
    // stops past kMaxTabTwips and stops past kMaxTabStops are ignored.
    if (hasParam && n >= 0 && n <= kMaxTabTwips && g.tabs.size() < kMaxTabStops)
      g.tabs.append(QTextOption::Tab(n / 15.0, QTextOption::LeftTab));
  } else if (w == "ql") {
    g.align = Qt::AlignLeft;
  } else if (w == "qc") {
    g.align = Qt::AlignHCenter;
  } else if (w == "qr") {
    g.align = Qt::AlignRight;
  } else if (w == "qj") {
    g.align = Qt::AlignJustify;
  } else if (w == "b") {
    g.chr.bold = on();
  } else if (w == "i") {
    g.chr.italic = on();
  } else if (w == "ul" || w == "uld" || w == "uldb" || w == "ulw" || w == "uldash" ||
             w == "ulth" || w == "ulwave") {
    g.chr.underline = on();
  } else if (w == "ulnone") {
    g.chr.underline = false;
  } else if (w == "fs") {
    // Half-points are capped at 3276, which is 1638 pt. \fs0, a bare \fs or a negative value go
    // back to 24.
    if (hasParam && n > 0) g.chr.halfPoints = static_cast<int>(std::min<long long>(n, 3276));
    else g.chr.halfPoints = 24;
  } else if (w == "f") {
    g.chr.font = static_cast<int>(std::clamp<long long>(n, -1, 1 << 20));
  } else if (w == "cf") {
    // Clamped here; charFormat checks it against the colour table.
    g.chr.colour = static_cast<int>(std::clamp<long long>(n, 0, 1 << 20));
  } else if (w == "emdash") {
    character(0x2014);
  } else if (w == "endash") {
    character(0x2013);
  } else if (w == "bullet") {
    character(0x2022);
  } else if (w == "lquote") {
    character(0x2018);
  } else if (w == "rquote") {
    character(0x2019);
  } else if (w == "ldblquote") {
    character(0x201C);
  } else if (w == "rdblquote") {
    character(0x201D);
  }
  // Every other control word is a property we do not keep.
}

// i_ points past the symbol's character when this runs.
void Reader::controlSymbol(char c) {
  switch (c) {
    case '\\':
    case '{':
    case '}': character(static_cast<char16_t>(c)); return;
    case '~': character(0x00A0); return;
    case '_': character(0x2011); return;
    // controlWord clears the mark at the next word, and a plain character clears it in run().
    case '*': top().starred = true; return;
    case '\r':
    case '\n':
      if (top().dest == Dest::Text && skipChars_ == 0) endParagraph(true);
      return;
    case '\'': {
      // Needs two hex digits after the quote; the byte is mapped through code page 1252. With
      // fewer, the escape is dropped and the characters after it read as text.
      if (i_ + 1 < static_cast<size_t>(d_.size()) && isHex(d_[i_]) && isHex(d_[i_ + 1])) {
        const int b = hexValue(d_[i_]) << 4 | hexValue(d_[i_ + 1]);
        i_ += 2;
        character(detail::cp1252ToUnicode(static_cast<std::uint8_t>(b)));
      }
      return;
    }
    default:
      // \- (optional hyphen), \| and \: (index marks) and anything unknown.
      if (skipChars_ > 0) --skipChars_;
      return;
  }
}

bool Reader::run(QString* error) {
  const size_t size = static_cast<size_t>(d_.size());
  const char* s = d_.constData();
  // Leading blanks or a byte order mark are tolerated; then "{\rtf" must come.
  while (i_ < size && (s[i_] == ' ' || s[i_] == '\r' || s[i_] == '\n' || s[i_] == '\t')) ++i_;
  // The byte order mark may follow the leading blanks.
  if (size - i_ >= 3 && std::memcmp(s + i_, "\xEF\xBB\xBF", 3) == 0) i_ += 3;
  if (size - i_ < 5 || std::memcmp(s + i_, "{\\rtf", 5) != 0) {
    if (error) *error = QStringLiteral("The file is not a Rich Text document.");
    return false;
  }

  // The document is cleared only after the header check, so input that is not RTF leaves it
  // untouched.
  doc_.clear();
  cur_ = QTextCursor(&doc_);
  stack_.reserve(64);
  while (i_ < size) {
    const char c = s[i_++];
    if (c == '{') {
      flush();
      skipChars_ = 0;
      // The depth is checked before pushing. With maxDepth 256, the 257th nested '{' fails the
      // read, and what was inserted stays.
      if (static_cast<int>(stack_.size()) >= limits_.maxDepth) {
        if (error)
          *error = QStringLiteral("The document nests its groups more than %1 deep.")
                       .arg(limits_.maxDepth);
        return false;
      }
      // The new group starts as a copy of its parent, or as a default group for the outermost one.
      // The star is cleared, since it applies only to the group it appears in.
      Group g = stack_.empty() ? Group{} : top();
      g.starred = false;
      stack_.push_back(g);
      continue;
    }
    if (stack_.empty()) break;  // nothing after the document's last brace
    if (c == '}') {
      flush();
      skipChars_ = 0;
      // The outermost brace ends the document. Its last paragraph takes the group's properties
      // with no new block after it, and the loop stops there.
      if (stack_.size() == 1) {
        endParagraph(false);  // the document's own closing brace
        stack_.pop_back();
        break;
      }
      // Copied before popping, because what follows depends on both. A font table commits its last
      // entry, and a picture finishes only when its own group closes, not a group nested inside
      // it.
      const Group closed = top();
      stack_.pop_back();
      if (closed.dest == Dest::FontTable) commitFont();
      if (closed.dest == Dest::Picture && top().dest != Dest::Picture) finishPicture();
      continue;
    }
    if (c == '\\') {
      if (i_ >= size) break;
      if (!isLetter(s[i_])) {
        controlSymbol(s[i_++]);
        continue;
      }
      const size_t start = i_;
      while (i_ < size && isLetter(s[i_])) ++i_;
      // Letters past 32 are consumed but left out of the word, so an overlong word matches
      // nothing.
      const QByteArray word(s + start, static_cast<qsizetype>(std::min<size_t>(i_ - start, 32)));
      bool hasParam = false;
      bool negative = false;
      long long n = 0;
      // A '-' counts as a sign only directly before a digit.
      if (i_ + 1 < size && s[i_] == '-' && isDigit(s[i_ + 1])) {
        negative = true;
        ++i_;
      }
      int digits = 0;
      while (i_ < size && isDigit(s[i_])) {
        hasParam = true;
        // Only the first 10 digits are kept and the rest consumed, so the value fits in long long:
        // \fs12345678901 keeps 1234567890.
        if (++digits <= 10) n = n * 10 + (s[i_] - '0');
        ++i_;
      }
      if (negative) n = -n;
      if (i_ < size && s[i_] == ' ') ++i_;  // the delimiter belongs to the word
      if (word == "bin" && hasParam) {
        // Raw bytes follow; they may hold braces, so they are never parsed.
        const size_t count = std::min<size_t>(n > 0 ? static_cast<size_t>(n) : 0, size - i_);
        if (top().dest == Dest::Picture &&
            (pict_.kind == PictKind::Png || pict_.kind == PictKind::Jpeg))
          for (size_t k = 0; k < count; ++k) appendPictureByte(s[i_ + k]);
        i_ += count;
        continue;
      }
      controlWord(word, hasParam, n);
      continue;
    }
    // Bare line ends are layout in RTF, not text.
    if (c == '\r' || c == '\n') continue;
    if (c == '\t') {
      // A literal tab acts as \tab.
      controlWord("tab", false, 0);
      continue;
    }
    // Other control bytes are dropped.
    if (static_cast<unsigned char>(c) < 0x20) continue;
    if (top().starred) top().starred = false;  // "{\* text": not a destination name
    character(detail::cp1252ToUnicode(static_cast<std::uint8_t>(c)));
  }
  if (!stack_.empty()) {  // a document cut short keeps what was read
    // A picture group left open is never finished, so its picture is lost.
    if (top().dest == Dest::Text) endParagraph(false);
    else flush();
  }

  // The \deff font becomes the document's default font, so text without a family of its own shows
  // in it.
  const QString family = fontName(-1);
  if (!family.isEmpty()) {
    QFont f = doc_.defaultFont();
    f.setFamilies({family});
    doc_.setDefaultFont(f);
  }
  return true;
}

}  // namespace

bool read(const QByteArray& data, QTextDocument& doc, QString* error, ReadReport* report,
          const Limits& limits) {
  Reader r(data, doc, limits);
  const bool ok = r.run(error);
  // The report is filled even on failure, with what was counted up to that point.
  if (report) *report = r.report;
  return ok;
}

bool readFile(const QString& path, QTextDocument& doc, QString* error, ReadReport* report,
              const Limits& limits) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) {
    if (error) *error = QStringLiteral("The file cannot be read.");
    return false;
  }
  // The reported size is checked first, so an oversize file fails before any buffer is made.
  if (f.size() > limits.maxFileBytes) {
    if (error) *error = QStringLiteral("The file is too large for a report.");
    return false;
  }
  // Read into a buffer the size of the file, and one byte past it to see the
  // end: asking QIODevice for the limit at once makes it allocate the whole
  // limit for every report, however small. The buffer grows, never past one
  // byte over the limit, when the file has grown since its size was taken.
  const qint64 cap = limits.maxFileBytes + 1;
  // For example, a 1,000-byte file gets a 1,001-byte buffer. The first read returns 1,000, and the
  // next returns 0, which ends the loop.
  QByteArray data(static_cast<qsizetype>(std::min<qint64>(f.size() + 1, cap)), Qt::Uninitialized);
  qsizetype got = 0;
  for (;;) {
    const qint64 n = f.read(data.data() + got, data.size() - got);
    // The end of the file and a read error both end the loop with what was read.
    if (n <= 0) break;
    got += static_cast<qsizetype>(n);
    if (got == data.size()) {
      if (data.size() >= cap) break;
      // Doubling, capped at one byte past the limit, so a file that keeps growing stops the loop.
      data.resize(static_cast<qsizetype>(std::min<qint64>(2 * qint64(data.size()), cap)));
    }
  }
  data.truncate(got);
  // Only a file that grew past the limit while it was read gets here.
  if (data.size() > limits.maxFileBytes) {
    if (error) *error = QStringLiteral("The file is too large for a report.");
    return false;
  }
  return read(data, doc, error, report, limits);
}

}  // namespace rtf
