// Builds the glossary database from its readable source:
//   kw_make_gendict <glossary.txt> <gendict.db>
#include <cstdio>

#include "help/Glossary.h"
#include "textio.h"

// Exits with 2 when the two paths are not given, and with 1 when the source cannot be read, parsed
// or written.
int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: kw_make_gendict <glossary.txt> <gendict.db>\n");
    return 2;
  }
  auto text = textio::readFile(argv[1]);
  if (!text) {
    std::fprintf(stderr, "kw_make_gendict: cannot read %s\n", argv[1]);
    return 1;
  }
  std::string error;
  auto terms = kw::parseGlossarySource(*text, &error);
  // An empty term list counts as failure, and the error text the parser left is printed after the
  // source path.
  if (terms.empty()) {
    std::fprintf(stderr, "kw_make_gendict: %s: %s\n", argv[1], error.c_str());
    return 1;
  }
  if (!kw::writeGlossaryDatabase(argv[2], terms, &error)) {
    std::fprintf(stderr, "kw_make_gendict: %s\n", error.c_str());
    return 1;
  }
  return 0;
}
