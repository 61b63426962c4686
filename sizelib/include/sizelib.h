/* sizelib: the population-size solver.
 *
 * Holds one population model of fourteen values for the whole process (all 0
 * when the library is loaded), projects gene diversity and population size
 * year by year, and finds by bisection the value of one model variable that
 * keeps gene diversity at the goal `Het_g` after `t` years; singly
 * (capsolver) or over a 5 x 5 table of two other variables (capsolverMulti).
 *
 * Codes are single letters:
 *   B m_b   E Ne_N   F fge_m   G G   H Het_now   I m_i   K K
 *   L lambda   M m   N N_now   O Het_g   S m_s   T t
 * Every letter but K may name an axis of the combination table.
 *
 * Result texts are NUL-terminated, begin "Results: " and hold numbers with
 * four decimals (the _exact series: 17 significant digits) and '.' as the
 * decimal separator, separated by "; ". They are
 * owned by the library; each stays valid until the next call of the function
 * that returned it (or the library is unloaded).
 *
 * Not thread-safe: the state is process-wide and unguarded; call from one
 * thread only.
 */
#ifndef SIZELIB_H
#define SIZELIB_H

#if defined(SIZELIB_BUILDING)
#define SIZELIB_API __attribute__((visibility("default")))
#else
#define SIZELIB_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* The model values. */
SIZELIB_API void setN_now(double value);    /* current population size */
SIZELIB_API double getN_now(void);
SIZELIB_API void setlambda(double value);   /* annual growth multiplier */
SIZELIB_API double getlambda(void);
SIZELIB_API void setK(double value);        /* ceiling of the population size */
SIZELIB_API double getK(void);
SIZELIB_API void setK_max(double value);    /* upper search bound for K and N_now */
SIZELIB_API double getK_max(void);
SIZELIB_API void setHet_now(double value);  /* current gene diversity, 0-1 */
SIZELIB_API double getHet_now(void);
SIZELIB_API void setHet_g(double value);    /* goal gene diversity, 0-1 */
SIZELIB_API double getHet_g(void);
SIZELIB_API void sett(double value);        /* years of the projection */
SIZELIB_API double gett(void);
SIZELIB_API void setNe_N(double value);     /* effective / actual size */
SIZELIB_API double getNe_N(void);
SIZELIB_API void setG(double value);        /* generation length, years */
SIZELIB_API double getG(void);
SIZELIB_API void setm(double value);        /* new founders per addition event */
SIZELIB_API double getm(void);
SIZELIB_API void setm_b(double value);      /* first year of addition events */
SIZELIB_API double getm_b(void);
SIZELIB_API void setm_s(double value);      /* last year of addition events */
SIZELIB_API double getm_s(void);
SIZELIB_API void setm_i(double value);      /* years between addition events */
SIZELIB_API double getm_i(void);
SIZELIB_API void setfge_m(double value);    /* FGE recruited per new founder */
SIZELIB_API double getfge_m(void);

/* Solves for the variable named by code and leaves the value found in the
 * model; rebuilds the yearly series. Returns that variable's value as it then
 * stands (H and O in percent): the solution, or the bound where the search
 * stopped when there is none. A missing solution shows in the series: its
 * last gene diversity is the projection's own and stays below the goal.
 * Returns -99 and changes nothing for a code outside the table. Returns -1,
 * searching nothing, changing nothing and leaving no series, when a value the
 * solve reads is outside its domain: not finite, t past 1000 years, a size
 * past a billion, Het_now or Het_g outside 0 to 1, lambda below 0. Every
 * search ends. */
SIZELIB_API double capsolver(char code);

/* Solves for code in each of the 25 combinations of the two axes, the first
 * axis varying slowest: "Results: " then 25 numbers, -1 where a combination
 * has no solution or holds a value outside its domain (as for capsolver). The model keeps both axes' fifth values and the solve
 * variable's last value. When code or either axis code is outside the
 * accepted letters, nothing is solved, the model is unchanged and every cell
 * reads -99. */
SIZELIB_API const char* capsolverMulti(char code);

/* The first and second axis: a code and five values (values points to five
 * doubles), stored as given. */
SIZELIB_API void setcombo1(char code, const double* values);
SIZELIB_API void setcombo2(char code, const double* values);

/* The population size (after each year's additions) and the gene diversity
 * (at each year's end) of the last capsolver call, one number per year of its
 * projection. Before any capsolver call, or when its projection ran no year
 * (negative t), the text is "Results: " alone. */
SIZELIB_API const char* getcapacity_n(void);
SIZELIB_API const char* getcapacity_GD(void);

/* The same two series, each number written with 17 significant digits (and
 * '.') so that it reads back as the very value the solver computed: a caller
 * that judges a year against the goal within the solver's own tolerance
 * (0.000001) needs more than four decimals. Same lifetime as above. */
SIZELIB_API const char* getcapacity_n_exact(void);
SIZELIB_API const char* getcapacity_GD_exact(void);

#ifdef __cplusplus
}
#endif

#endif /* SIZELIB_H */
