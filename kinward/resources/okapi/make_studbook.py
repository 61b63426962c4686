#!/usr/bin/env python3
"""Writes the fictional okapi studbook that the sample project is made from.

    python3 make_studbook.py [--check]

Writes, next to this script:
  okapi.ped     the pedigree file, as the studbook table converter writes it
  mokapi.prn    male demographic report (life table)
  fokapi.prn    female demographic report

The build reads the committed files and never runs this script: the animals
come from a fixed random seed, so running it again gives the same bytes.
With --check nothing is written; the files are made in memory and compared
with the committed ones (exit 1 on any difference).

The story: six collections take okapi from 1955 on; twenty-odd animals are
caught in the wild and arrive over the first four decades; the collections
pair each breeding female with the least related male they hold, and move
young animals to another collection when one is full or a female has no
mate. Calf losses are high in the early years and fall as the keepers learn.
"""
import datetime as dt
import math
import os
import random
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
END = dt.date(2025, 12, 31)
CRLF = '\r\n'
SEED = 1982
# Pairs closer than half-siblings breed only when nothing else is at hand.
KIN_LIMIT = 0.126

# code, full name, year it takes its first okapi, places from then on and from 1985
COLLECTIONS = [
    ('ASHFORD', 'Ashford Zoological Gardens', 1955, 10, 12),
    ('BRENMOOR', 'Brenmoor Wildlife Park', 1959, 9, 11),
    ('CALDERTON', 'Calderton Zoo', 1966, 9, 11),
    ('DUNHAVEN', 'Dunhaven Safari Park', 1972, 7, 10),
    ('ELMSTEAD', 'Elmstead Zoo', 1978, 7, 9),
    ('FERNVALE', 'Fernvale Conservation Centre', 1986, 7, 10),
]
NAMES = {c[0]: c[1] for c in COLLECTIONS}
SHORT = {c[0]: c[1].split()[0] for c in COLLECTIONS}

# Wild-caught arrivals: year, month, collection, sex, age on arrival in years.
IMPORTS = [
    (1955, 6, 'ASHFORD', 'M', 2), (1955, 6, 'ASHFORD', 'F', 1), (1956, 9, 'ASHFORD', 'F', 2),
    (1957, 8, 'ASHFORD', 'M', 1), (1959, 4, 'BRENMOOR', 'M', 3), (1959, 4, 'BRENMOOR', 'F', 2),
    (1960, 7, 'BRENMOOR', 'F', 1), (1961, 5, 'ASHFORD', 'F', 1),
    (1963, 8, 'BRENMOOR', 'F', 2), (1966, 5, 'CALDERTON', 'M', 2), (1966, 5, 'CALDERTON', 'F', 1),
    (1968, 10, 'CALDERTON', 'F', 2), (1969, 5, 'CALDERTON', 'M', 2), (1970, 3, 'ASHFORD', 'M', 3), (1972, 6, 'DUNHAVEN', 'M', 2),
    (1972, 6, 'DUNHAVEN', 'F', 2), (1974, 9, 'BRENMOOR', 'F', 1), (1975, 6, 'DUNHAVEN', 'F', 3), (1977, 4, 'CALDERTON', 'F', 2),
    (1978, 5, 'ELMSTEAD', 'M', 3), (1978, 5, 'ELMSTEAD', 'F', 2), (1981, 7, 'DUNHAVEN', 'F', 2), (1981, 7, 'DUNHAVEN', 'M', 2),
    (1983, 6, 'ELMSTEAD', 'F', 1), (1986, 4, 'FERNVALE', 'M', 2), (1986, 4, 'FERNVALE', 'F', 2),
    (1988, 9, 'BRENMOOR', 'M', 2), (1990, 5, 'FERNVALE', 'F', 2), (1992, 6, 'CALDERTON', 'M', 3),
]


def capacity(code, year):
    for c, _, opened, early, late in COLLECTIONS:
        if c == code:
            if year < opened:
                return 0
            if year < 1985:
                return early
            # New paddocks from 2000 on.
            return late + max(0, year - 1996) // 6
    raise KeyError(code)


def years(a, b):
    return (b - a).days / 365.25


class Animal:
    def __init__(self, ident, sex, birth, sire, dam, wild, place, arrived):
        self.id = ident
        self.sex = sex            # 'M', 'F' or 'U' (died before it was sexed)
        self.birth = birth
        self.sire = sire          # an id, 'WILD' or 'UNK'
        self.dam = dam
        self.wild = wild
        self.place = place
        self.birthplace = place
        self.arrived = arrived
        self.death = None
        self.moves = []           # (year, collection)
        self.last_calf = None
        self.due = None           # the date a calf is due
        self.due_sire = None

    def age(self, on):
        return years(self.birth, on)

    def alive(self, on):
        return self.death is None or self.death > on


class Studbook:
    def __init__(self, rng):
        self.rng = rng
        self.animals = []
        self.kin = {}             # (i, j) with i <= j: kinship; self-kinship on the diagonal
        self.unknown_sire_used = False

    def kinship(self, a, b):
        if a is None or b is None or not isinstance(a, int) or not isinstance(b, int):
            return 0.0
        key = (a, b) if a <= b else (b, a)
        return self.kin.get(key, 0.0)

    def register(self, animal):
        self.animals.append(animal)
        n = animal.id
        s = animal.sire if isinstance(animal.sire, int) else None
        d = animal.dam if isinstance(animal.dam, int) else None
        for other in self.animals[:-1]:
            k = 0.5 * (self.kinship(s, other.id) + self.kinship(d, other.id))
            if k:
                self.kin[(other.id, n)] = k
        self.kin[(n, n)] = 0.5 * (1.0 + self.kinship(s, d))

    def living(self, on):
        return [a for a in self.animals if a.alive(on) and a.arrived <= on]

    def at(self, place, on):
        return [a for a in self.living(on) if a.place == place]

    def mean_kinship(self, animal, on):
        pop = self.living(on)
        return sum(self.kinship(animal.id, o.id) for o in pop) / max(1, len(pop))


def death_age(rng, sex, born_year, arrival_days=None):
    """Age at death in days, drawn from the era's hazards; a wild-caught
    animal's is drawn from its arrival on (arrival_days after its birth)."""
    early = born_year < 1975
    if arrival_days is None:
        neonatal = 0.4 if born_year < 1970 else 0.3 if born_year < 1990 else 0.15
        if rng.random() < neonatal:
            return rng.randint(0, 25)
        juvenile = 0.15 if early else 0.06
        if rng.random() < juvenile:
            return rng.randint(30, 364)
        age = 1
    else:
        age = int(arrival_days / 365.25)
        # The first months after a capture are the hardest.
        if rng.random() < (0.22 if early else 0.12):
            return arrival_days + rng.randint(20, 300)
    while True:
        hazard = 0.05 if age < 15 else 0.08 if age < 20 else 0.14 if age < 25 else 0.3
        if early and age < 15:
            hazard *= 1.4
        if sex == 'M':
            hazard *= 1.15
        if rng.random() < hazard or age >= 33:
            return max(int(365.25 * age) + rng.randint(0, 364), (arrival_days or 0) + 30)
        age += 1


def simulate():
    rng = random.Random(SEED)
    book = Studbook(rng)
    next_id = 1
    imports = sorted(IMPORTS)
    day = dt.date(1955, 1, 1)
    while day <= END:
        year = day.year
        # Arrivals from the wild.
        while imports and (imports[0][0], imports[0][1]) == (year, day.month):
            _, _, place, sex, age = imports.pop(0)
            birth = dt.date(year - age, 1, 1)
            a = Animal(next_id, sex, birth, 'WILD', 'WILD', True, place, day)
            a.death_after = death_age(rng, sex, year - age, (day - birth).days)
            book.register(a)
            next_id += 1
        # Deaths.
        for a in book.living(day):
            if a.death is None and (a.birth + dt.timedelta(days=a.death_after)) <= day + dt.timedelta(days=30):
                a.death = max(a.birth + dt.timedelta(days=a.death_after), day)
                if a.death > END:
                    a.death = None
                    a.death_after = 10 ** 6
        # Calves.
        for dam in [a for a in book.living(day) if a.due and a.due <= day + dt.timedelta(days=30)]:
            birth = dam.due
            dam.due = None
            if birth > END or not dam.alive(birth):
                continue
            dam.last_calf = birth
            died_after = death_age(rng, 'U', birth.year)
            sex = rng.choice('MF')
            if died_after < 10 and (birth.year < 1990 and rng.random() < 0.6):
                sex = 'U'
            calf = Animal(next_id, sex, birth, dam.due_sire, dam.id, False, dam.place, birth)
            calf.death_after = died_after
            book.register(calf)
            next_id += 1
        # Matings: each month a female in season may conceive by the least
        # related grown male of her collection.
        for place in NAMES:
            here = book.at(place, day)
            if not here:
                continue
            room = capacity(place, year) - len(here) - sum(1 for a in here if a.due)
            males = [m for m in here if m.sex == 'M' and 3 <= m.age(day) <= 24]
            for f in [a for a in here if a.sex == 'F' and 2.5 <= a.age(day) <= 21 and not a.due]:
                if room <= 0 or not males:
                    break
                if f.last_calf and (day - f.last_calf).days < 450:
                    continue
                male = min(males, key=lambda m: (book.kinship(m.id, f.id), m.id))
                limit = KIN_LIMIT
                if book.kinship(male.id, f.id) > limit:
                    continue
                if rng.random() < 0.35:
                    f.due = day + dt.timedelta(days=rng.randint(425, 455))
                    f.due_sire = male.id
                    # Once, two males shared the paddock and nobody saw which.
                    if (not book.unknown_sire_used and 1976 <= year <= 1986 and len(males) > 1
                            and rng.random() < 0.5):
                        f.due_sire = 'UNK'
                        book.unknown_sire_used = True
                    room -= 1
        # Each January the collections exchange animals.
        if day.month == 1:
            exchange(book, day)
        day = (day.replace(day=1) + dt.timedelta(days=32)).replace(day=1)
    return book


def move(animal, place, day):
    animal.place = place
    animal.moves.append((day.year, place))


def exchange(book, day):
    year = day.year
    places = [p for p in NAMES if capacity(p, year) > 0]
    moved = set()
    # Females of breeding age that have no mate they may breed with get the
    # grown male of lowest mean kinship that another collection can spare
    # (one with another male, or with no grown female).
    for place in places:
        here = book.at(place, day)
        females = [a for a in here if a.sex == 'F' and 2 <= a.age(day) <= 18]
        males = [m for m in here if m.sex == 'M' and 3 <= m.age(day) <= 22]
        unmated = [f for f in females if all(book.kinship(m.id, f.id) > KIN_LIMIT for m in males)]
        if not unmated:
            continue
        spare = []
        for other in places:
            if other == place:
                continue
            there = book.at(other, day)
            there_males = [m for m in there if m.sex == 'M' and 2 <= m.age(day) <= 18 and m.id not in moved]
            if len(there_males) > 1 or not [a for a in there if a.sex == 'F' and a.age(day) >= 2]:
                spare += there_males
        spare = [m for m in spare if all(book.kinship(m.id, f.id) <= KIN_LIMIT for f in unmated)]
        if spare:
            best = min(spare, key=lambda m: (book.mean_kinship(m, day), m.id))
            move(best, place, day)
            moved.add(best.id)
    # A collection over its places sends its youngest grown animals to the
    # collection with most room.
    for place in places:
        here = sorted(book.at(place, day), key=lambda a: (a.birth, a.id), reverse=True)
        over = len(here) - capacity(place, year)
        for a in here:
            if over <= 0:
                break
            if a.age(day) < 1.5 or a.due or a.id in moved:
                continue
            others = [p for p in places if p != place]
            target = max(others, key=lambda p: (capacity(p, year) - len(book.at(p, day)), p))
            if capacity(target, year) - len(book.at(target, day)) <= 0:
                break
            move(a, target, day)
            moved.add(a.id)
            over -= 1


# ---------------------------------------------------------------- the pedigree file

SEX_CODE = {'M': '1', 'F': '0', 'U': '5'}


def comment_of(a):
    if a.wild:
        text = 'Wild caught in the Ituri forest, arrived %d' % a.arrived.year
    elif a.sex == 'U':
        text = 'Died as a neonate at %s; not sexed' % NAMES[a.birthplace]
    else:
        text = 'Born at %s' % NAMES[a.birthplace]
    if a.sire == 'UNK':
        text += '; sire unknown'
    moves = ['%s %d' % (SHORT[p], y) for y, p in a.moves]
    while moves and len(text + '; to ' + ', '.join(moves)) > 79:
        moves.pop(0)
    if moves:
        text += '; to ' + ', '.join(moves)
    return text[:79]


def ped_text(book):
    lines = ['Analysis date: %s' % END.strftime('%Y%m%d'), 'Number of animals: %5u  ' % len(book.animals)]
    for a in book.animals:
        def parent(p):
            return str(p).rjust(6)
        dead = a.death is not None
        lines.append('%6d;%s;%s;%s;T;%s;%s;%s;%-9s;%6s;%-79s' % (
            a.id, parent(a.sire), parent(a.dam), SEX_CODE[a.sex], 'T' if dead else 'F',
            a.birth.strftime('%Y%m%d'), a.death.strftime('%Y%m%d') if dead else ' ' * 8,
            a.place, '', comment_of(a)))
    return (CRLF.join(lines) + CRLF).encode('ascii')

# ---------------------------------------------------------------- demographic reports


def life_table(book, sex):
    """Cohort life table of one sex: animals at risk from their entry into the
    studbook (birth, or arrival for a wild-caught one) to death or the end date;
    an animal of unknown sex counts half in each table."""
    weight = {sex: 1.0, 'U': 0.5}
    spans = []
    for a in book.animals:
        w = weight.get(a.sex, 0.0)
        if not w:
            continue
        # A wild-caught animal's birth date is a guess: it is counted from
        # the first birthday after its arrival.
        entry = float(math.ceil(years(a.birth, a.arrived))) if a.wild else 0.0
        leave = years(a.birth, a.death or END)
        if leave >= entry:
            spans.append((w, entry, leave, a.death is not None))
    births = {}
    for a in book.animals:
        parent = a.sire if sex == 'M' else a.dam
        if isinstance(parent, int):
            p = book.animals[parent - 1]
            x = int(years(p.birth, a.birth))
            births[x] = births.get(x, 0) + 1
    top = max([int(s[2]) for s in spans] + list(births))
    alive = {}
    for a in book.animals:
        if a.death is None and weight.get(a.sex, 0.0):
            x = int(years(a.birth, END))
            alive[x] = alive.get(x, 0.0) + weight[a.sex]
    table = []
    for x in range(top + 1):
        entering = sum(w for w, s, e, _ in spans if s <= x <= e)
        deaths = sum(w for w, s, e, died in spans if died and int(e) == x)
        censored = sum(w for w, s, e, died in spans if not died and int(e) == x)
        at_risk = entering - censored / 2.0
        exposure = sum(w * max(0.0, min(e, x + 1.0) - max(s, float(x))) for w, s, e, _ in spans)
        qx = min(1.0, deaths / at_risk) if at_risk > 0 else 0.0
        mx = births.get(x, 0) / 2.0 / exposure if exposure > 0 else 0.0
        table.append((alive.get(x, 0.0), qx, mx, x, at_risk, exposure))
    return table


def prn_text(table, sex_word):
    out = ['Studbook Data for: OKAPI (Check after data for filter conditions.) ',
           'OKAPI',
           'Okapia johnstoni',
           sex_word,
           'Data exported on:  31 Dec 2025',
           'Data compiled by: Kinward sample studbook (fictional)',
           'Data current thru:  31 Dec 2025',
           'Scope of data: All okapi of the six collections, 1955 to 2025',
           'Number Alive / Qx / Mx / Age Class  / Sample Size (Qx) / Sample Size (Mx) /',
           '']
    for alive, qx, mx, x, nq, nm in table:
        out.append('%9.3f%8.3f%8.3f%4d-%2d%7.1f%7.1f' % (alive, qx, mx, x, x + 1, nq, nm))
    out += ['    ', 'Filter conditions in effect: ', ' Locations: ALL/',
            ' Dates: During 01/01/1955 <= date .and. date <= 31/12/2025']
    return (CRLF.join(out) + CRLF + '\x1a').encode('ascii')


def build():
    book = simulate()
    males, females = life_table(book, 'M'), life_table(book, 'F')
    n = max(len(males), len(females))
    for t in (males, females):
        while len(t) < n:
            t.append((0.0, 0.0, 0.0, len(t), 0.0, 0.0))
    return book, {'okapi.ped': ped_text(book), 'mokapi.prn': prn_text(males, 'male'),
                  'fokapi.prn': prn_text(females, 'female')}


def main():
    book, out = build()
    living = book.living(END)
    print('%d animals, %d living (%d.%d.%d), %d wild-caught, %d collections' % (
        len(book.animals), len(living), sum(a.sex == 'M' for a in living),
        sum(a.sex == 'F' for a in living), sum(a.sex == 'U' for a in living),
        sum(a.wild for a in book.animals), len({a.place for a in book.animals})))
    if '--check' in sys.argv[1:]:
        bad = [n for n, b in out.items()
               if not os.path.exists(os.path.join(HERE, n)) or open(os.path.join(HERE, n), 'rb').read() != b]
        print('differ:' if bad else 'all files match', *bad)
        sys.exit(1 if bad else 0)
    for name, data in out.items():
        with open(os.path.join(HERE, name), 'wb') as fh:
            fh.write(data)


if __name__ == '__main__':
    main()
