// The RTF writer and reader: what the report document is saved as and read
// back from. The round trip must lose nothing the program puts into a
// report, and the reader must survive whatever file the user points it at.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>
#include <QUrl>

#include "rtf.h"
#include "testsupport.h"

namespace {

// The resource may be held as an image or as encoded bytes. Anything else gives a null image.
QImage imageOf(const QTextDocument& doc, const QString& name) {
  const QVariant v = doc.resource(QTextDocument::ImageResource, QUrl(name));
  if (v.userType() == QMetaType::QImage) return v.value<QImage>();
  QImage img;
  if (v.userType() == QMetaType::QByteArray) img.loadFromData(v.toByteArray());
  return img;
}

// The document as one line per paragraph: alignment, then each run with its
// font, size, styles and colour, or a picture with its size and pixels.
QString dump(const QTextDocument& doc) {
  // Centre is tested before right. Weight above Medium prints "b". A run whose foreground has no
  // brush prints "auto". The family list is joined with commas.
  QString out;
  for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
    const Qt::Alignment a = b.blockFormat().alignment();
    out += (a & Qt::AlignHCenter) ? "C|" : (a & Qt::AlignRight) ? "R|" : "L|";
    for (auto it = b.begin(); !it.atEnd(); ++it) {
      const QTextFragment fr = it.fragment();
      const QTextCharFormat f = fr.charFormat();
      if (f.isImageFormat()) {
        const QTextImageFormat im = f.toImageFormat();
        // Converting to ARGB32 makes the checksum depend on pixels only, not on the stored format.
        // The shown size falls back to the image's own size when the format sets none.
        const QImage img = imageOf(doc, im.name()).convertToFormat(QImage::Format_ARGB32);
        out += QString("[picture %1x%2 shown %3x%4 sum %5]")
                   .arg(img.width())
                   .arg(img.height())
                   .arg(im.width() > 0 ? im.width() : img.width())
                   .arg(im.height() > 0 ? im.height() : img.height())
                   .arg(qChecksum(QByteArrayView(reinterpret_cast<const char*>(img.constBits()),
                                                 img.sizeInBytes())));
        continue;
      }
      QString fg = f.foreground().style() == Qt::NoBrush ? "auto" : f.foreground().color().name();
      out += QString("[%1 %2%3%4%5 %6]")
                 .arg(f.property(QTextFormat::FontFamilies).toStringList().join(","))
                 .arg(f.fontPointSize())
                 .arg(f.fontWeight() > QFont::Medium ? " b" : "")
                 .arg(f.fontItalic() ? " i" : "")
                 .arg(f.fontUnderline() ? " u" : "")
                 .arg(fg);
      out += fr.text();
    }
    out += '\n';
  }
  return out;
}

// Family, size, weight, italic and underline are always set. The colour is set only when valid, so
// the default leaves the foreground unset ("auto" in dump).
QTextCharFormat fmt(const QString& family, double pt, bool b = false, bool i = false,
                    bool u = false, QColor colour = {}) {
  QTextCharFormat f;
  f.setFontFamilies({family});
  f.setFontPointSize(pt);
  f.setFontWeight(b ? QFont::Bold : QFont::Normal);
  f.setFontItalic(i);
  f.setFontUnderline(u);
  if (colour.isValid()) f.setForeground(colour);
  return f;
}

// The picture is white with a red block at the top left and a blue one at the bottom right: for 40
// x 24, red 20 x 12 at (2, 2) and blue 18 x 10 at (20, 12). A flip or rescale therefore changes
// the checksum.
QImage testPicture(int w = 40, int h = 24) {
  QImage img(w, h, QImage::Format_RGB32);
  img.fill(Qt::white);
  QPainter p(&img);
  p.fillRect(2, 2, w / 2, h / 2, QColor(200, 30, 30));
  p.fillRect(w / 2, h / 2, w / 2 - 2, h / 2 - 2, QColor(20, 40, 220));
  return img;
}

QByteArray pngBytes(const QImage& img) {
  QByteArray b;
  QBuffer buf(&b);
  buf.open(QIODevice::WriteOnly);
  img.save(&buf, "PNG");
  return b;
}

QByteArray jpegBytes(const QImage& img) {
  QByteArray b;
  QBuffer buf(&b);
  buf.open(QIODevice::WriteOnly);
  img.save(&buf, "JPEG");
  return b;
}

// The caller owns the returned document. A failed read is recorded as a test failure, but the
// document is still returned.
QTextDocument* readNew(const QByteArray& rtfText, rtf::ReadReport* report = nullptr,
                       const rtf::Limits& limits = {}) {
  auto* doc = new QTextDocument;
  QString error;
  EXPECT_TRUE(rtf::read(rtfText, *doc, &error, report, limits)) << error.toStdString();
  return doc;
}

// The text with paragraphs as '\n' and line breaks kept as U+2028.
QString plainOf(const QByteArray& rtfText) {
  std::unique_ptr<QTextDocument> doc(readNew(rtfText));
  return doc->toRawText().replace(QChar::ParagraphSeparator, u'\n');
}

// Joins every "[picture …]" part of a dump, so two documents can be compared by their pictures
// alone.
QString picturesOf(const QString& dumped) {
  QStringList found;
  QRegularExpression re("\\[picture [^]]*\\]");
  for (auto it = re.globalMatch(dumped); it.hasNext();) found << it.next().captured();
  return found.join(",");
}

// ------------------------------------------------------------ round trip

TEST(RtfRoundTrip, EverythingTheReportHoldsSurvivesAndAResaveIsByteIdentical) {
  // The document uses every feature a report puts in: alignment, several fonts and sizes, bold,
  // italic, underline, colour, line breaks and two pictures.
  QTextDocument doc;
  QTextCursor c(&doc);
  QTextBlockFormat centred;
  centred.setAlignment(Qt::AlignHCenter);
  c.setBlockFormat(centred);
  c.insertText("Kinward", fmt("Times New Roman", 16, false, true));
  c.insertBlock(QTextBlockFormat());
  c.insertText("Customized report", fmt("Times New Roman", 12));
  c.insertBlock(QTextBlockFormat());
  c.insertText("Studbook\t", fmt("Arial", 10));
  c.insertText("Gene diversity", fmt("Arial", 10.5, true));
  c.insertText("\t0.9512", fmt("Courier New", 9, false, false, true));
  // Each character here needs its own treatment: ü and – have code-page bytes, € maps to 0x80, ŵ
  // has no code-page byte, the emoji is a surrogate pair, and braces and the backslash must be
  // escaped.
  c.insertText(QString::fromUtf8(" Kühn – € ŵ 😀 {a\\b}"), fmt("Arial", 8, true, true, true, QColor(255, 0, 0)));
  c.insertText(QString(QChar(0x2028)) + "second line", fmt("Arial", 8, false, false, false, QColor(0, 128, 0)));
  c.insertBlock(QTextBlockFormat());
  QTextImageFormat img;
  // addImage stores the image in the document and returns the name the image format refers to.
  img.setName(rtf::addImage(doc, testPicture()));
  c.insertImage(img);
  c.insertBlock(QTextBlockFormat());
  QTextImageFormat shrunk;
  shrunk.setName(rtf::addImage(doc, testPicture(30, 20)));
  // This shows the 30 x 20 picture at 15 x 10, a size dump reports as "shown 15x10".
  shrunk.setWidth(15);
  shrunk.setHeight(10);
  c.insertImage(shrunk);

  const QByteArray first = rtf::write(doc);
  QTextDocument back;
  QString error;
  rtf::ReadReport report;
  ASSERT_TRUE(rtf::read(first, back, &error, &report)) << error.toStdString();
  EXPECT_EQ(report.pictures, 2);
  EXPECT_EQ(report.placeholders, 0);
  EXPECT_EQ(dump(back).toStdString(), dump(doc).toStdString());
  EXPECT_TRUE(first.contains("\\pngblip"));
  // Writing the read-back document must give exactly the first file's bytes.
  EXPECT_EQ(rtf::write(back), first);
}

// Runs with no font or size of their own take the document default. This is written out, so the
// reader gives them DejaVu Serif at 11 points.
TEST(RtfRoundTrip, RunsWithoutFontOrSizeAreWrittenWithTheDocumentDefaults) {
  QTextDocument doc;
  QFont f("DejaVu Serif");
  f.setPointSizeF(11);
  doc.setDefaultFont(f);
  QTextCursor(&doc).insertText("plain");
  std::unique_ptr<QTextDocument> back(readNew(rtf::write(doc)));
  const QTextCharFormat cf = back->begin().begin().fragment().charFormat();
  EXPECT_EQ(cf.property(QTextFormat::FontFamilies).toStringList(), QStringList{"DejaVu Serif"});
  EXPECT_EQ(cf.fontPointSize(), 11);
}

// A QTextDocument always has one block, even with no text.
TEST(RtfRoundTrip, AnEmptyDocumentStaysEmpty) {
  QTextDocument doc;
  std::unique_ptr<QTextDocument> back(readNew(rtf::write(doc)));
  EXPECT_EQ(back->toPlainText(), "");
  EXPECT_EQ(back->blockCount(), 1);
}

// The tab stops of each paragraph, in pixels.
std::vector<std::vector<double>> tabStopsOf(const QTextDocument& doc) {
  // Returns one vector per paragraph, empty when the paragraph has no stops.
  std::vector<std::vector<double>> out;
  for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
    out.emplace_back();
    for (const QTextOption::Tab& t : b.blockFormat().tabPositions()) out.back().push_back(t.position);
  }
  return out;
}

// A table the report sets with tabs keeps its columns in the file and back.
TEST(RtfRoundTrip, TabStopsOfEachParagraphSurvive) {
  QTextDocument doc;
  QTextCursor c(&doc);
  c.insertText("Report");
  QTextBlockFormat table;
  // Stops are in pixels and written in twips at 15 per pixel: 112 → 1680 and 150.4 → 2256.
  table.setTabPositions({QTextOption::Tab(112, QTextOption::LeftTab), QTextOption::Tab(150.4, QTextOption::LeftTab)});
  for (const char* row : {"Studbook number\tSex\t", "1\tFemale\t"}) {
    c.insertBlock(table);
    c.insertText(row);
  }
  c.insertBlock(QTextBlockFormat());
  c.insertText("after");

  const QByteArray first = rtf::write(doc);
  // \pard resets the paragraph before its stops are listed.
  EXPECT_TRUE(first.contains("\\pard\\tx1680\\tx2256{")) << first.toStdString();
  std::unique_ptr<QTextDocument> back(readNew(first));
  const std::vector<std::vector<double>> want = {{}, {112, 150.4}, {112, 150.4}, {}};
  EXPECT_EQ(tabStopsOf(*back), want);
  EXPECT_EQ(rtf::write(*back), first);
}

// 150 twips read back as 10 pixels. Stops stay in force across \par until \pard, and end with the
// group that set them.
TEST(RtfRead, TabStopsBelongToTheirParagraph) {
  struct Case {
    const char* what;
    QByteArray rtfText;
    std::vector<std::vector<double>> stops;
  } cases[] = {
      {"kept for each paragraph until \\pard", "{\\rtf1\\pard\\tx150\\tx300 a\\par b\\par\\pard c}",
       {{10, 20}, {10, 20}, {}}},
      {"a group's stops end with it", "{\\rtf1{\\pard\\tx150 a\\par}b}", {{10}, {}}},
      {"negative, missing or beyond any page: not a stop", "{\\rtf1\\tx-15\\tx\\tx99999999 a}", {{}}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    std::unique_ptr<QTextDocument> doc(readNew(k.rtfText));
    EXPECT_EQ(tabStopsOf(*doc), k.stops);
  }
  // However many a file asks for, a paragraph holds no more than a word
  // processor would.
  QByteArray many = "{\\rtf1\\pard";
  // The file asks for 5000 stops.
  for (int i = 1; i <= 5000; ++i) many += "\\tx" + QByteArray::number(i);
  many += " a}";
  std::unique_ptr<QTextDocument> doc(readNew(many));
  // Only the first 64 stops are kept.
  EXPECT_EQ(doc->begin().blockFormat().tabPositions().size(), 64);
}

// ------------------------------------------------------------ escaping

TEST(RtfWrite, EscapesUserTextAndDelimitsEveryControlWord) {
  struct Case {
    const char* what;
    QString text;
    bool bold;
    const char* expected;  // must appear in the output
  } cases[] = {
      {"backslash", "a\\b", false, "a\\\\b"},
      {"braces", "{x}", false, "\\{x\\}"},
      {"a control word in the text stays text", "\\par", false, "\\\\par"},
      {"accented letter: Unicode and code page", QString::fromUtf8("é"), false, "\\u233\\'e9"},
      {"euro: code page byte 0x80", QString::fromUtf8("€"), false, "\\u8364\\'80"},
      {"outside the code page", QString::fromUtf8("ŵ"), false, "\\u373?"},
      {"above 0x7FFF is negative", QString::fromUtf8("\uff21"), false, "\\u-223?"},
      {"digits after a control word", "1st", true, "\\b 1st"},
      {"letters after a control word", "bold", true, "\\b bold"},
      {"a blank after a control word", " x", true, "\\b  x"},
      {"a digit after a tab", "a\t2", false, "a\\tab 2"},
      {"a hyphen after a tab", "\t-5", false, "\\tab -5"},
      // Control characters pasted into the report: a byte of one in RTF text
      // is skipped by every reader, so each goes as its code page escape.
      {"start of heading", QString("a") + QChar(0x01) + "b", false, "a\\'01b"},
      {"vertical tab", QString("a") + QChar(0x0B) + "b", false, "a\\'0bb"},
      {"Ctrl-Z", QString("a") + QChar(0x1A) + "b", false, "a\\'1ab"},
      {"unit separator after a control word", QString(QChar(0x1F)) + "x", true, "\\b\\'1fx"},
      {"delete", QString("a") + QChar(0x7F), false, "a\\'7f"},
      {"null", QString("a") + QChar(0x00) + "b", false, "a\\'00b"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    QTextDocument doc;
    QTextCursor(&doc).insertText(k.text, fmt("Arial", 12, k.bold));
    const QByteArray out = rtf::write(doc);
    EXPECT_TRUE(out.contains(k.expected)) << out.toStdString();
    // Reading back checks that each escape decodes to the same characters.
    EXPECT_EQ(plainOf(out), k.text);
  }
}

// The semicolon ends an entry in the font table, so it is dropped from the name. The braces and
// backslash are escaped, and the name reads back as "Evil}{\rtf".
TEST(RtfWrite, AFontNameCannotBreakTheFontTable) {
  QTextDocument doc;
  QTextCursor(&doc).insertText("x", fmt("Evil;}{\\rtf", 12));
  const QByteArray out = rtf::write(doc);
  EXPECT_TRUE(out.contains("Evil\\}\\{\\\\rtf;")) << out.toStdString();
  std::unique_ptr<QTextDocument> back(readNew(out));
  EXPECT_EQ(back->toPlainText(), "x");
  EXPECT_EQ(back->begin().begin().fragment().charFormat().property(QTextFormat::FontFamilies)
                .toStringList(),
            QStringList{"Evil}{\\rtf"});
}

// ------------------------------------------------------------ reading

TEST(RtfRead, TheSubsetAndWhatIsSkipped) {
  struct Case {
    const char* what;
    const char* rtfText;
    QString text;
  } cases[] = {
      {"code page escapes", "{\\rtf1\\ansi K\\'fchn \\'80}", QString::fromUtf8("Kühn €")},
      {"\\u skips its stand-in", "{\\rtf1 \\u8364?x}", QString::fromUtf8("€x")},
      {"\\uc2 skips two", "{\\rtf1\\uc2 \\u8364\\'80?x}", QString::fromUtf8("€x")},
      {"\\uc0 skips none", "{\\rtf1\\uc0 \\u8364 x}", QString::fromUtf8("€x")},
      {"a surrogate pair", "{\\rtf1 \\u-10179?\\u-8704?}", QString::fromUtf8("😀")},
      {"escaped symbols", "{\\rtf1 a\\\\b\\{c\\}}", "a\\b{c}"},
      {"the delimiter blank is not text", "{\\rtf1 \\b bold\\b0  plain}", "bold plain"},
      {"a parameter ends at a letter", "{\\rtf1 \\fs20x}", "x"},
      {"paragraphs and tabs", "{\\rtf1 a\\tab b\\par c\r\n\\par\\par\r\nd}", "a\tb\nc\n\nd"},
      {"line ends in the file are not text", "{\\rtf1 a\r\nb\nc}", "abc"},
      {"backslash and line end is a paragraph", "{\\rtf1 a\\\nb}", "a\nb"},
      {"line break", "{\\rtf1 a\\line b}", QString("a") + QChar(0x2028) + "b"},
      {"starred unknown destination", "{\\rtf1 {\\*\\unknown hidden {nested}}shown}", "shown"},
      {"known destinations", "{\\rtf1 {\\info{\\title T}}{\\stylesheet{\\s0 Normal;}}body}", "body"},
      {"header and footer", "{\\rtf1 {\\header top}{\\footer bottom}body}", "body"},
      {"field shows its result", "{\\rtf1 {\\field{\\*\\fldinst HYPERLINK \"x\"}{\\fldrslt link}}}", "link"},
      {"binary data is not parsed", "{\\rtf1 {\\*\\blob\\bin4 }}{x}a}", "a"},
      {"unknown control words", "{\\rtf1 \\sa120\\widctlpar\\lang1033 a}", "a"},
      {"named characters", "{\\rtf1 \\emdash\\endash\\bullet\\lquote\\rquote\\ldblquote\\rdblquote}",
       QString::fromUtf8("—–•‘’“”")},
      {"a table's cells and rows", "{\\rtf1 \\trowd\\cellx1000\\cellx2000 \\intbl A\\cell B\\cell\\row after}",
       "A\tB\t\nafter"},
      {"text after the last brace", "{\\rtf1 a}b", "a"},
      {"leading blanks and a byte order mark", "\r\n\xEF\xBB\xBF{\\rtf1 a}", "a"},
      {"a document cut short keeps its text", "{\\rtf1 {\\b a} b", "a b"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    // Comparing as std::string makes a failure print the characters readably.
    EXPECT_EQ(plainOf(k.rtfText).toStdString(), k.text.toStdString());
  }
}

// \deff1 makes Times New Roman the default. \fs32 is in half-points, giving 16. \cf1 picks red,
// since table entry 0 is empty and means auto. \plain and the end of {\b Z} return to the
// defaults, and \pard clears the centring before \qr.
TEST(RtfRead, CharacterAndParagraphFormats) {
  std::unique_ptr<QTextDocument> doc(readNew(
      "{\\rtf1\\deff1{\\fonttbl{\\f0\\fswiss Arial;}{\\f1\\froman{\\*\\panose 0}Times New "
      "Roman;}}{\\colortbl;\\red255\\green0\\blue0;}"
      "\\pard\\qc\\f0\\fs32\\b\\i\\ul\\cf1 X\\plain Y{\\b Z}W\\par\\pard\\qr R}"));
  EXPECT_EQ(dump(*doc).toStdString(),
            "C|[Arial 16 b i u #ff0000]X[Times New Roman 12 auto]Y[Times New Roman 12 b auto]Z"
            "[Times New Roman 12 auto]W\n"
            "R|[Times New Roman 12 auto]R\n");
}

// Unknown font or colour numbers leave Arial and the automatic colour. \fs0 keeps 12 points, while
// the huge \fs ends up as 1638 points.
TEST(RtfRead, ColourAndFontReferencesOutsideTheTablesAreHarmless) {
  std::unique_ptr<QTextDocument> doc(readNew(
      "{\\rtf1{\\fonttbl{\\f0 Arial;}}{\\colortbl;\\red1\\green2\\blue3;}\\f99\\cf99 a\\cf-1 "
      "b\\fs0 c\\fs999999999999 d}"));
  EXPECT_EQ(doc->toPlainText(), "abcd");
  EXPECT_EQ(dump(*doc).toStdString(), "L|[Arial 12 auto]abc[Arial 1638 auto]d\n");
}

// PNG and JPEG data, in hex or after \bin, are kept. A metafile, a device-independent bitmap, a
// damaged PNG or an empty picture each become one placeholder character. The \nonshppict fallback
// is skipped.
TEST(RtfRead, PicturesInPngOrJpegAreKeptOthersBecomePlaceholders) {
  const QImage img = testPicture();
  const QByteArray png = pngBytes(img).toHex();
  const QByteArray jpeg = jpegBytes(img).toHex();
  struct Case {
    const char* what;
    QByteArray rtfText;
    int pictures;
    int placeholders;
  } cases[] = {
      {"png", "{\\rtf1 a{\\pict\\pngblip\\picw40\\pich24 " + png + "}b}", 1, 0},
      {"jpeg", "{\\rtf1 {\\pict\\jpegblip " + jpeg + "}}", 1, 0},
      {"png as binary", "{\\rtf1 {\\pict\\pngblip\\bin" + QByteArray::number(pngBytes(img).size()) +
                            " " + pngBytes(img) + "}}",
       1, 0},
      {"metafile", "{\\rtf1 {\\pict\\wmetafile8\\picw40\\pich24 0100090000}}", 0, 1},
      {"device-independent bitmap", "{\\rtf1 {\\pict\\dibitmap0 28000000}}", 0, 1},
      {"damaged png", "{\\rtf1 {\\pict\\pngblip 89504e470d0a1a0a0000deadbeef}}", 0, 1},
      {"no data", "{\\rtf1 {\\pict\\pngblip}}", 0, 1},
      {"picture and its fallback: the fallback is skipped",
       "{\\rtf1 {\\*\\shppict{\\pict{\\*\\picprop{\\sp{\\sn x}}}\\pngblip " + png +
           "}}{\\nonshppict{\\pict\\wmetafile8 0100}}}",
       1, 0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    rtf::ReadReport report;
    std::unique_ptr<QTextDocument> doc(readNew(k.rtfText, &report));
    EXPECT_EQ(report.pictures, k.pictures);
    EXPECT_EQ(report.placeholders, k.placeholders);
    EXPECT_EQ(doc->toPlainText().count(rtf::kPicturePlaceholder), k.placeholders);
    // A kept picture is always rewritten as PNG. Its reread pixels must match the first reading,
    // which for JPEG means the decoded pixels.
    if (k.pictures == 1) {
      // Kept, and written back as PNG with the same pixels (JPEG's are its own).
      const QByteArray again = rtf::write(*doc);
      EXPECT_TRUE(again.contains("\\pngblip"));
      EXPECT_FALSE(again.contains("\\jpegblip"));
      std::unique_ptr<QTextDocument> back(readNew(again));
      EXPECT_EQ(picturesOf(dump(*back)).toStdString(), picturesOf(dump(*doc)).toStdString());
      EXPECT_FALSE(picturesOf(dump(*doc)).isEmpty());
    }
  }
}

// 1200 twips are 80 pixels, and 50% gives 40. 600 twips are 40 pixels, and 200% gives 80. The
// negative and huge goals are ignored, leaving the picture's own 40 x 24.
TEST(RtfRead, PictureGoalSizeAndScaleGiveTheShownSize) {
  const QByteArray png = pngBytes(testPicture()).toHex();
  std::unique_ptr<QTextDocument> doc(readNew(
      "{\\rtf1 {\\pict\\pngblip\\picwgoal1200\\pichgoal600\\picscalex50\\picscaley200 " + png +
      "}{\\pict\\pngblip\\picwgoal-5\\pichgoal999999999 " + png + "}}"));
  EXPECT_EQ(dump(*doc).count("shown 40x80"), 1) << dump(*doc).toStdString();
  EXPECT_EQ(dump(*doc).count("shown 40x24"), 1) << dump(*doc).toStdString();  // nonsense: own size
}

// Both files hold the same report, one written by this program and one re-saved by LibreOffice.
TEST(RtfRead, AReportSavedByAnotherWordProcessor) {
  // The same report, as we write it and as LibreOffice saved it again.
  for (const char* name : {"rtf/ours_report.rtf", "rtf/libreoffice_report.rtf"}) {
    SCOPED_TRACE(name);
    QTextDocument doc;
    QString error;
    rtf::ReadReport report;
    ASSERT_TRUE(rtf::readFile(QString::fromStdString(kwtest::fixture(name)), doc, &error, &report))
        << error.toStdString();
    EXPECT_EQ(report.pictures, 1);
    EXPECT_EQ(report.placeholders, 0);
    const QStringList lines = doc.toPlainText().split('\n');
    ASSERT_GE(lines.size(), 4);
    EXPECT_EQ(lines[0], "Kinward");
    EXPECT_EQ(lines[1], "Customized report");
    EXPECT_EQ(lines[2].toStdString(), QString::fromUtf8("Gene diversity\t0.9512 {kept} a\\b Kühn red").toStdString());
    const QString d = dump(doc);
    EXPECT_TRUE(d.startsWith("C|[Times New Roman 16 i auto]Kinward\n")) << d.toStdString();
    EXPECT_TRUE(d.contains("[Arial 10 b auto]Gene diversity")) << d.toStdString();
    EXPECT_TRUE(d.contains(" u #ff0000]")) << d.toStdString();
    EXPECT_TRUE(d.contains("[picture 48x32 shown 48x32")) << d.toStdString();
  }
}

// ------------------------------------------------------------ hostile files

// A 1 x 1 PNG whose header claims another size, with a correct checksum, so
// that only the size gives it away.
QByteArray pngClaiming(quint32 w, quint32 h) {
  // Width and height sit big-endian at bytes 16 and 20 of the IHDR chunk. The CRC covers bytes 12
  // to 28 (chunk type plus 13 data bytes) and is stored at byte 29.
  QByteArray b = pngBytes(testPicture(1, 1));
  auto put = [&](int at, quint32 v) {
    for (int k = 0; k < 4; ++k) b[at + k] = static_cast<char>(v >> (24 - 8 * k));
  };
  put(16, w);
  put(20, h);
  quint32 crc = 0xFFFFFFFF;
  for (int k = 12; k < 29; ++k) {
    crc ^= static_cast<quint8>(b[k]);
    // This is the reflected CRC-32 step: 0u − (crc & 1) is all ones when the low bit is set, so
    // the polynomial is applied only then.
    for (int j = 0; j < 8; ++j) crc = (crc >> 1) ^ (0xEDB88320 & (0u - (crc & 1)));
  }
  put(29, ~crc);
  return b;
}

// A million open braces must be refused with an error that mentions depth, not a crash.
TEST(RtfHostile, DeepNestingIsRefusedWithoutACrash) {
  QByteArray deep = "{\\rtf1 ";
  deep += QByteArray(1'000'000, '{');
  QTextDocument doc;
  QString error;
  EXPECT_FALSE(rtf::read(deep, doc, &error));
  EXPECT_TRUE(error.contains("deep")) << error.toStdString();

  // Nesting within the limit reads.
  const QByteArray ok = "{\\rtf1 " + QByteArray(200, '{') + "x" + QByteArray(201, '}');
  EXPECT_EQ(plainOf(ok), "x");
}

TEST(RtfHostile, HugePicturesBecomePlaceholders) {
  const QByteArray claimsHuge = pngClaiming(100000, 100000).toHex();
  const QByteArray small = pngBytes(testPicture()).toHex();
  rtf::Limits limits;
  // With a 4096-byte limit, a picture is refused by its claimed size, its hex data, a \bin count
  // over the limit, or a \bin count past the end of the file.
  limits.maxPictureBytes = 4096;
  struct Case {
    const char* what;
    QByteArray rtfText;
    int pictures;
  } cases[] = {
      {"a header claiming ten billion pixels",
       "{\\rtf1 {\\pict\\pngblip " + claimsHuge + "}}", 0},
      {"more picture data than the limit: reading stops storing it",
       "{\\rtf1 {\\pict\\pngblip " + small + QByteArray(1 << 20, 'a') + "}}", 0},
      {"binary data beyond the limit", "{\\rtf1 {\\pict\\pngblip\\bin5000 " + QByteArray(5000, 'x') + "}}", 0},
      {"binary count beyond the end of the file", "{\\rtf1 {\\pict\\pngblip\\bin999999999999 ab", 0},
      {"a picture within the limit still shows", "{\\rtf1 {\\pict\\pngblip " + small + "}}", 1},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    rtf::ReadReport report;
    std::unique_ptr<QTextDocument> doc(readNew(k.rtfText, &report, limits));
    EXPECT_EQ(report.pictures, k.pictures);
  }

  // The document's pictures together are bounded too.
  rtf::Limits total;
  // The budget of 1920 pixels holds two 40 x 24 pictures, so the third becomes a placeholder.
  total.maxTotalPixels = 40 * 24 * 2;
  rtf::ReadReport report;
  const QByteArray pict = "{\\pict\\pngblip " + small + "}";
  std::unique_ptr<QTextDocument> doc(readNew("{\\rtf1 " + pict + pict + pict + "}", &report, total));
  EXPECT_EQ(report.pictures, 2);
  EXPECT_EQ(report.placeholders, 1);
}

TEST(RtfHostile, MalformedInputReadsWithoutACrash) {
  // The last input gives its length of 12 so the NUL byte stays inside the data.
  const QByteArray inputs[] = {
      "{\\rtf1 \\fs99999999999999999999999999999999999 a}",
      "{\\rtf1 \\" + QByteArray(5000, 'x') + " a}",
      "{\\rtf1 \\'",
      "{\\rtf1 \\'zz a}",
      "{\\rtf1 \\u99999999 a}",
      "{\\rtf1 \\u-99999999 a}",
      "{\\rtf1 {\\pict\\pngblip 89504e",
      "{\\rtf1 {\\fonttbl{\\f0 Arial",
      "{\\rtf1 }}}}}a",
      "{\\rtf1 \\uc999999 \\u65 abc}",
      QByteArray("{\\rtf1 a\0b}", 12),
  };
  for (const QByteArray& in : inputs) {
    SCOPED_TRACE(in.left(40).toStdString());
    QTextDocument doc;
    // Each of these must read successfully.
    EXPECT_TRUE(rtf::read(in, doc));
  }
}

TEST(RtfHostile, NotRtfIsRefused) {
  // Empty input, plain text, a cut header and a PNG signature all get the same message.
  for (const QByteArray& in : {QByteArray(""), QByteArray("plain text"), QByteArray("{\\rt"),
                              QByteArray("\x89PNG\r\n")}) {
    QTextDocument doc;
    QString error;
    EXPECT_FALSE(rtf::read(in, doc, &error));
    EXPECT_EQ(error, "The file is not a Rich Text document.");
  }
}

TEST(RtfReadFile, MissingOrOversizedFilesAreRefused) {
  kwtest::TempDir dir;
  QTextDocument doc;
  QString error;
  EXPECT_FALSE(rtf::readFile(QString::fromStdString(dir.file("none.rtf")), doc, &error));
  EXPECT_FALSE(error.isEmpty());

  // The file is 2007 bytes, over the 1000-byte limit set below but accepted under the default
  // limits.
  const std::string path = dir.write("big.rtf", "{\\rtf1 " + std::string(2000, 'a') + "}");
  rtf::Limits limits;
  limits.maxFileBytes = 1000;
  EXPECT_FALSE(rtf::readFile(QString::fromStdString(path), doc, &error, nullptr, limits));
  EXPECT_EQ(error, "The file is too large for a report.");
  EXPECT_TRUE(rtf::readFile(QString::fromStdString(path), doc, &error));
  EXPECT_EQ(doc.toPlainText().size(), 2000);
}

}  // namespace
