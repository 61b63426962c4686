#include <QBuffer>
#include <QColor>
#include <QImage>
#include <QImageReader>
#include <QPixmap>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>
#include <QUrl>
#include <map>
#include <vector>

#include "cp1252.h"
#include "names.h"
#include "rtf.h"

namespace rtf {

namespace {

constexpr char kPngSignature[] = "\x89PNG\r\n\x1a\n";

bool isPng(const QByteArray& b) { return b.startsWith(QByteArray(kPngSignature, 8)); }

// Builds the output and keeps every control word delimited: a control word
// followed by literal text gets a blank, which readers swallow as the word's
// end, so "\b" before "1st" never reads as "\b1".
class Out {
 public:
  void control(const char* word) {
    s_ += '\\';
    s_ += word;
    pending_ = true;
  }
  void control(const char* word, long long n) {
    control(word);
    s_ += QByteArray::number(n);
  }
  void open() {
    s_ += '{';
    pending_ = false;
  }
  void close() {
    s_ += '}';
    pending_ = false;
  }
  // A line end ends a control word as well; readers ignore it.
  void newline() {
    s_ += "\r\n";
    pending_ = false;
  }
  void raw(const QByteArray& b) {
    s_ += b;
    pending_ = false;
  }

  void text(const QString& t) {
    for (QChar qc : t) {
      const char16_t c = qc.unicode();
      switch (c) {
        case u'\\': symbol("\\\\"); continue;
        case u'{': symbol("\\{"); continue;
        case u'}': symbol("\\}"); continue;
        case u'\t': control("tab"); continue;
        case 0x2028: control("line"); continue;   // line break inside a paragraph
        case 0x00A0: symbol("\\~"); continue;
        default: break;
      }
      if (c < 0x20 || c == 0x7F) {
        // A control character cannot stand in RTF text as a byte (readers
        // skip those), but its code page escape reads back as itself.
        hexByte(c);
        continue;
      }
      if (c < 0x80) {
        literal(static_cast<char>(c));
        continue;
      }
      // Beyond ASCII: the Unicode value for every reader that knows \u, and
      // the code page byte (or '?') for those that skip it.
      control("u", static_cast<std::int16_t>(c));
      const int b = detail::unicodeToCp1252(c);
      if (b >= 0) hexByte(b);
      else symbol("?");
    }
  }

  QByteArray take() { return std::move(s_); }

 private:
  void literal(char c) {
    if (pending_) s_ += ' ';
    pending_ = false;
    s_ += c;
  }
  // The code page escape \'hh of a byte.
  void hexByte(int b) {
    static const char hex[] = "0123456789abcdef";
    const char esc[5] = {'\\', '\'', hex[(b >> 4) & 15], hex[b & 15], 0};
    symbol(esc);
  }
  // Control symbols and escapes end a preceding control word by themselves.
  void symbol(const char* s) {
    s_ += s;
    pending_ = false;
  }

  QByteArray s_;
  bool pending_ = false;
};

QString firstFamily(const QTextCharFormat& f) {
  const QStringList families = f.property(QTextFormat::FontFamilies).toStringList();
  for (const QString& s : families)
    if (!s.isEmpty()) return s;
  return {};
}

QString documentFamily(const QTextDocument& doc) {
  const QStringList families = doc.defaultFont().families();
  if (!families.isEmpty() && !families.first().isEmpty()) return families.first();
  const QString f = doc.defaultFont().family();
  return f.isEmpty() ? QStringLiteral("Times New Roman") : f;
}

// A picture as PNG bytes and its size in pixels; empty when the document has
// no readable image under the name.
struct Png {
  QByteArray bytes;
  QSize size;
};

Png pictureOf(const QTextDocument& doc, const QString& name) {
  const QVariant v = doc.resource(QTextDocument::ImageResource, QUrl(name));
  QImage img;
  if (v.userType() == QMetaType::QByteArray) {
    const QByteArray b = v.toByteArray();
    if (isPng(b)) {
      QBuffer buf;
      buf.setData(b);
      QImageReader r(&buf, "png");
      const QSize s = r.size();
      if (s.isValid()) return {b, s};
    }
    img.loadFromData(b);
  } else if (v.userType() == QMetaType::QImage) {
    img = v.value<QImage>();
  } else if (v.userType() == QMetaType::QPixmap) {
    img = v.value<QPixmap>().toImage();
  }
  if (img.isNull()) return {};
  Png p;
  QBuffer buf(&p.bytes);
  buf.open(QIODevice::WriteOnly);
  if (!img.save(&buf, "PNG")) return {};
  p.size = img.size();
  return p;
}

long long twips(double px) { return qRound64(px * 15.0); }

void writePicture(Out& out, const QTextDocument& doc, const QTextImageFormat& f) {
  const Png p = pictureOf(doc, f.name());
  if (p.bytes.isEmpty()) return;
  const double w = f.width() > 0 ? f.width() : p.size.width();
  const double h = f.height() > 0 ? f.height() : p.size.height();
  out.open();
  out.control("pict");
  out.control("pngblip");
  out.control("picw", p.size.width());
  out.control("pich", p.size.height());
  out.control("picwgoal", twips(w));
  out.control("pichgoal", twips(h));
  out.newline();
  const QByteArray hex = p.bytes.toHex();
  for (qsizetype i = 0; i < hex.size(); i += 128) {
    out.raw(hex.mid(i, 128));
    out.newline();
  }
  out.close();
}

}  // namespace

QByteArray write(const QTextDocument& doc) {
  // The tables list the default font first and then fonts and colours in the
  // order they first appear, so equal documents give equal bytes.
  std::vector<QString> fonts{documentFamily(doc)};
  std::map<QString, int> fontIndex{{fonts[0], 0}};
  std::vector<QRgb> colours;
  std::map<QRgb, int> colourIndex;
  for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
    for (auto it = b.begin(); !it.atEnd(); ++it) {
      const QTextCharFormat f = it.fragment().charFormat();
      if (f.isImageFormat()) continue;
      QString family = firstFamily(f);
      family.remove(u';');
      if (!family.isEmpty() && !fontIndex.count(family)) {
        fontIndex[family] = static_cast<int>(fonts.size());
        fonts.push_back(family);
      }
      if (f.foreground().style() != Qt::NoBrush) {
        const QRgb c = f.foreground().color().rgb() & 0xFFFFFF;
        if (!colourIndex.count(c)) {
          colourIndex[c] = static_cast<int>(colours.size()) + 1;  // entry 0 is "auto"
          colours.push_back(c);
        }
      }
    }
  }

  const double defaultPoints =
      doc.defaultFont().pointSizeF() > 0 ? doc.defaultFont().pointSizeF() : 12.0;

  Out out;
  out.open();
  out.control("rtf", 1);
  out.control("ansi");
  out.control("ansicpg", 1252);
  out.control("deff", 0);
  out.control("uc", 1);
  out.newline();
  out.open();
  out.control("fonttbl");
  for (size_t i = 0; i < fonts.size(); ++i) {
    out.open();
    out.control("f", static_cast<long long>(i));
    out.control("fnil");
    out.text(fonts[i] + u';');
    out.close();
  }
  out.close();
  out.newline();
  out.open();
  out.control("colortbl");
  out.raw(";");
  for (QRgb c : colours) {
    out.control("red", qRed(c));
    out.control("green", qGreen(c));
    out.control("blue", qBlue(c));
    out.raw(";");
  }
  out.close();
  out.newline();

  for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
    out.control("pard");
    const Qt::Alignment a = b.blockFormat().alignment();
    if (a & Qt::AlignJustify) out.control("qj");
    else if (a & Qt::AlignHCenter) out.control("qc");
    else if (a & Qt::AlignRight) out.control("qr");
    // Tab stops, so that a table set with tabs keeps its columns in any
    // reader.
    for (const QTextOption::Tab& t : b.blockFormat().tabPositions()) out.control("tx", twips(t.position));
    for (auto it = b.begin(); !it.atEnd(); ++it) {
      const QTextFragment frag = it.fragment();
      const QTextCharFormat f = frag.charFormat();
      if (f.isImageFormat()) {
        // Adjacent images with one format share a fragment: one per character.
        for (int k = 0; k < frag.length(); ++k) writePicture(out, doc, f.toImageFormat());
        continue;
      }
      QString family = firstFamily(f);
      family.remove(u';');
      const double pt = f.fontPointSize() > 0 ? f.fontPointSize() : defaultPoints;
      out.open();
      out.control("f", family.isEmpty() ? 0 : fontIndex[family]);
      out.control("fs", std::max<long long>(1, qRound64(pt * 2)));
      if (f.fontWeight() > QFont::Medium) out.control("b");
      if (f.fontItalic()) out.control("i");
      if (f.fontUnderline()) out.control("ul");
      if (f.foreground().style() != Qt::NoBrush)
        out.control("cf", colourIndex[f.foreground().color().rgb() & 0xFFFFFF]);
      out.text(frag.text());
      out.close();
    }
    if (b.next().isValid()) {
      out.control("par");
      out.newline();
    }
  }
  out.close();
  out.newline();
  return out.take();
}

QString addImage(QTextDocument& doc, const QImage& image) {
  return detail::addPicture(doc, QVariant(image));
}

}  // namespace rtf
