// A stand-in for a started program: writes each argument it received, one
// per line, into args.txt in its working folder.
#include <cstdio>

int main(int argc, char** argv) {
  std::FILE* f = std::fopen("args.txt", "wb");
  if (!f) return 1;
  for (int i = 1; i < argc; ++i) std::fprintf(f, "%s\n", argv[i]);
  std::fclose(f);
  return 0;
}
