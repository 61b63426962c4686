/*
 * kinlib: the genetic management library.
 *
 * One analysis session per process over the result files that kincalc left in
 * the current directory (<base>.gen, <base>.din, <base>.bin and the optional
 * reproductive value files <base>.fvx and <base>.mvx). The session answers
 * what-if and applied pairings and removals, reruns the gene drop, keeps
 * subpopulations and writes the Pairwell file; the interactive program calls
 * it after every decision.
 *
 * Threads: call the library from one thread only. The session and the result
 * text buffer are process-wide and unguarded.
 *
 * Texts in: NUL-terminated single-byte texts. A null pointer counts as an
 * empty text. Limits: an animal ID at most 19 bytes (a longer ID is refused:
 * it is treated as an ID that is not in the session), a base name at most 75
 * bytes and a single path component, an options text at most 31 bytes.
 *
 * Texts out: every export that answers a text returns a KinlibText. Its text
 * is NUL-terminated and `length` counts the bytes before the NUL. The text
 * belongs to the library: it stays valid until the next call of any export
 * that answers a text (or until the library is unloaded). Copy it if you need
 * it longer; never free it.
 *
 * Forms of the answer: success begins "Results: " (Varnel's success is
 * "Pairwell files are ready"); failure begins "Error: ", or, after a failed
 * allocation, with three line feeds followed by "Error # <code> in memory
 * allocation". Numbers are written with '.' as the decimal separator whatever
 * the process locale; the library never changes the locale.
 */
#ifndef KINLIB_H
#define KINLIB_H

#include <stdint.h>

#if defined(KINLIB_BUILDING)
#define KINLIB_API __attribute__((visibility("default")))
#else
#define KINLIB_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

typedef struct KinlibText {
  const char* text; /* NUL-terminated, owned by the library (see above) */
  int32_t length;   /* bytes before the NUL */
} KinlibText;

/* Answer of the value getters for an ID that is not an animal of the session
 * (not found, WILD, UNK, an over-long ID) or when no session is open. Every
 * real value is 0 or more. */
#define KINLIB_NO_VALUE (-1.0)

/* The longest animal ID the library takes, in bytes (see "Texts in"). */
#define KINLIB_MAX_ID_LENGTH 19

/* ---------------------------------------------------------------- session */

/* Opens the session over <baseName>.* in the current directory; an open
 * session is closed first. Options: letters F, U, X, R, K, D, and I=<n>,
 * L=<n> (case ignored); an L not followed by a whole number that fits 16
 * bits refuses the session with an error text. Success: "Results: <n> animals processed." with the
 * number of animals in the kinship matrix. Appends removals to <baseName>.cul,
 * which is created when missing; a culling file that is a link, or not a
 * plain file, refuses the session. A summary of more animals than kincalc
 * analyses (32000) is refused with a text that names the limit. After a
 * failure no session is open. */
KINLIB_API KinlibText openwg2(const char* baseName, const char* options);

/* Closes the session and its culling file. Answers the culling file's close
 * result (0 on success), or 0 when no session was open. */
KINLIB_API int16_t closewg2(void);

/* The project has been saved under another base name, or into the current
 * directory from another one: the open session goes on as it is, but every
 * file it writes from now on is the new base name's in the current directory.
 * Removals are appended to <baseName>.cul there (opened as openwg2 opens it,
 * created when missing), and the old culling file is closed; Varnel writes
 * <baseName>.kwp. Answers "Results: <baseName>"; "Error: Invalid project
 * name.", "Error: Cannot open culling file." or the no-session error leave
 * the session writing where it did. */
KINLIB_API KinlibText kinlib_move_session(const char* baseName);

/* ---------------------------------------------------------------- pairings */

/* What-if: the summary after the session's offspring per pairing (option L)
 * of this pair, changing nothing. "Results: F;GD;GV;FGE;meanF;N;meanKnown".
 * With no offspring per pairing (0 or less) it answers vbaddn's error.
 * Parents from outside the studbook are taken as vbaddn takes them, the
 * first as the sire and the second as the dam. */
KINLIB_API KinlibText tryn(const char* firstId, const char* secondId);

/* Adds the session's offspring per pairing of this pair as hypothetical
 * animals "H-<n>" and answers the summary after the last one (same seven
 * values as tryn, N after the addition). Stops at the first refused one. As
 * in the analysis, an UNK sire of a known dam counts as WILD, and an
 * offspring of a WILD or UNK dam is a founder related to no one. */
KINLIB_API KinlibText vbaddn(const char* sireId, const char* damId);

/* The IDs of the hypothetical offspring the last vbaddn added, in order:
 * "Results: H-12;H-13" ("Results: " alone when it added none). Offspring IDs
 * are "H-" and a number that counts on over the whole process; they never
 * repeat. */
KINLIB_API KinlibText vboffspring(void);
/* The inbreeding coefficient an offspring of the pair would have, with the
 * session's unchanged summary (same seven values as tryn). */
KINLIB_API KinlibText vbadd0(const char* firstId, const char* secondId);

/* ---------------------------------------------------------------- removals */

/* Removes the animal for the rest of the session and appends its ID to the
 * culling file (flushed at once). "Results: GD;GV;FGE;meanF;N;meanKnown".
 * An ID not found, an animal already removed and an animal outside the kinship
 * matrix are reported through the message handler (caption "KINLIB ERROR")
 * and answer the unchanged summary. */
KINLIB_API KinlibText vbtake1(const char* id);

/* What-if of vbtake1, changing nothing; field 5 is the unchanged N. */
KINLIB_API KinlibText vbcull1(const char* id);

/* ---------------------------------------------------------------- values */

/* The table number of the ID: 0 for WILD, table capacity + 1 for UNK, 1 to
 * the table count for an animal, -1 when not found or no session is open.
 * Blanks anywhere in the ID and the case of letters are ignored. */
KINLIB_API int16_t vblookupid(const char* id);

/* Mean kinship, kinship value, probability of allele loss, genome uniqueness
 * among living descendants and among all living animals; KINLIB_NO_VALUE for
 * an ID that is not an animal of the session. */
KINLIB_API double vbgetmeankin(const char* id);
KINLIB_API double vbgetkinvalue(const char* id);
KINLIB_API double vbgetprloss(const char* id);
KINLIB_API double vbgetuniq(const char* id);
KINLIB_API double vbgetuniq1(const char* id);

/* ---------------------------------------------------------------- gene drop */

/* Simulates the gene drop afresh for the session as pairings and removals
 * left it (iterations: option I; 0 or less means 1000; baseline kinships:
 * options K and R, a faulty baseline file is left out for the rest of the
 * session) and replaces every animal's genome uniqueness and probability of
 * allele loss. Answers 1 when done, 0 when memory ran out (nothing changed)
 * or no session is open. */
KINLIB_API int16_t redrop(void);

/* ---------------------------------------------------------------- subpopulations
 * Up to 100 subpopulations of the animals living when the session opened.
 * Member flags: element j nonzero makes the session's j-th living animal (in
 * the order of the animal record file) a member; elements past `count` are
 * not members. A null array or a count below 1 holds no flags. */

/* Defines the next subpopulation (index 0, 1, ... in order of creation) and
 * answers as modifypop for it. "Error: Too many subpops." when 100 exist;
 * flags for more animals than are living refuse the call before anything is
 * made, so a refused call never uses up an index. */
KINLIB_API KinlibText addpop(const int16_t* memberFlags, int32_t count);

/* Redefines subpopulation `index`: "Results: popIndex=<i>;GD=<gd>;N=<n>". */
KINLIB_API KinlibText modifypop(int16_t index, const int16_t* memberFlags, int32_t count);

/* Statistics of the selected subpopulations (element i nonzero selects
 * subpopulation i; those without an element are not selected):
 * "Results: GDt=..;weightedGDw=..;Fst=..;MKw=..;MKb=.. {<rows>}" with one row
 * per selected subpopulation: pairwise Fst with those before it, its own GD,
 * mean kinship with those after it. Divisions without a value give 0. */
KINLIB_API KinlibText getpopstats(const int16_t* subpopFlags, int32_t count);

/* ---------------------------------------------------------------- Pairwell file */

/* Writes <baseName>.kwp in the current directory: the living animals by sex
 * and, for every pair of a living male and a living female, the change of
 * gene diversity and the offspring's inbreeding. Answers "Pairwell files are
 * ready", or an error text: a pair that has no answer ends the file there,
 * a file that cannot be written leaves an earlier one as it was. The file is
 * replaced as a whole: a link at its name is replaced, never written through. */
KINLIB_API KinlibText Varnel(void);

/* ---------------------------------------------------------------- host hooks */

/* Receives the library's error messages that need the user's attention (the
 * message boxes captioned "KINLIB ERROR"). Called on the caller's thread
 * before the export returns. A null handler restores the default, which
 * writes "<caption>: <text>" and a line end to stderr. */
typedef void (*KinlibMessageHandler)(const char* text, const char* caption, void* context);
KINLIB_API void kinlib_set_message_handler(KinlibMessageHandler handler, void* context);

/* Test seam: fixes the seed of the library's random generator (used by the
 * gene drop rerun) instead of the clock. A negative seed restores the clock. */
KINLIB_API void kinlib_set_random_seed(int32_t seed);

#ifdef __cplusplus
}
#endif

#endif /* KINLIB_H */
