// A stand-in for a started program: appends each argument it received, one
// per line, to args.txt in its working folder. Appending lets a test that
// starts it twice at once see both runs, whichever ends last.
#include <cstdio>

int main(int argc, char** argv) {
  std::FILE* f = std::fopen("args.txt", "ab");
  if (!f) return 1;
  for (int i = 1; i < argc; ++i) std::fprintf(f, "%s\n", argv[i]);
  std::fclose(f);
  return 0;
}
