# qz.combinations, qz.count_combinations and qz.filter: the lines qz combos and qz filter
# print, as iterators, against itertools and plain Python predicates.
import itertools
import math

import pytest

import qz


def line(numbers):
    return "".join(" %02d" % n for n in numbers)


def test_combinations_are_the_lines_of_qz_combos():
    assert list(qz.combinations([3, 7, 12, 25], 2)) == [
        " 03 07", " 03 12", " 03 25", " 07 12", " 07 25", " 12 25"]
    pool = [5, 100, 1, 9, 0]
    assert list(qz.combinations(pool, 3)) == [line(c) for c in itertools.combinations(pool, 3)]
    # An iterator: 80 taken 20 gives its first line at once.
    it = qz.combinations(range(1, 81), 20)
    assert iter(it) is it
    assert next(it) == line(range(1, 21))
    with pytest.raises(ValueError, match="cannot take 4 numbers from a pool of 3"):
        qz.combinations([1, 2, 3], 4)
    with pytest.raises(ValueError):
        qz.combinations([1, 2, 3], 0)
    with pytest.raises(TypeError, match="the pool holds 'a', not a whole number"):
        qz.combinations([1, "a"], 1)
    with pytest.raises(ValueError, match="outside 32 bits"):
        qz.combinations([2**40], 1)


def test_count_combinations_is_exact():
    assert qz.count_combinations(range(1, 34), 6) == 1107568
    assert qz.count_combinations(80, 20) == 3535316142212174320 == math.comb(80, 20)
    assert qz.count_combinations(171, 2) == 14535
    with pytest.raises(OverflowError):
        qz.count_combinations(68, 34)
    with pytest.raises(ValueError):
        qz.count_combinations(5, 6)


def odd_even(c):
    odd = sum(n % 2 for n in c)
    return "%d:%d" % (odd, len(c) - odd)


def test_filter_keeps_what_plain_predicates_keep():
    last = [3, 7, 12, 18, 21, 25]
    pool = range(1, 27)
    expected = [
        line(c) for c in itertools.combinations(pool, 6)
        if 70 <= sum(c) <= 100 and odd_even(c) in ("3:3", "4:2") and 7 in c
        and 1 not in c and 26 not in c and sum(n in last for n in c) <= 1
        and 1 <= sum(n <= 9 for n in c) <= 2
    ]
    conditions = dict(sum=(70, 100), odd_even=["3:3", "4:2"], dan=[7], kill=[1, 26],
                      repeats=(None, 1), hits=(range(1, 10), (1, 2)), last=last)
    generated = qz.filter(pool, take=6, **conditions)
    assert list(generated) == expected
    # The same from lines.
    from_lines = qz.filter(qz.combinations(pool, 6), pool=pool, **conditions)
    assert list(from_lines) == expected
    assert generated.funnel == from_lines.funnel
    funnel = generated.funnel
    assert funnel[0] == ("in", 230230) and funnel[-1] == ("out", len(expected))
    assert [name for name, _ in funnel[1:-1]] == [
        "sum 70..100", "odd-even 3:3,4:2", "dan 7", "kill 1,26", "repeats ..1", "hits 1..9:1..2"]
    assert sum(removed for _, removed in funnel[1:-1]) == 230230 - len(expected)


def test_filter_reads_lines_as_numbers():
    lines = ["31 7 12 3 25 18\n", "\n", " 01 02 03 04 05 06", "1,2,3,4,5,7"]
    kept = qz.filter(lines, sum=96)
    assert list(kept) == ["31 7 12 3 25 18\n"]
    assert kept.funnel == [("in", 3), ("sum 96", 2), ("out", 1)]
    kept = qz.filter([" 01 02 03 04 05"], pool=range(1, 6), take=5, zones="2:2:1")
    assert list(kept) == [" 01 02 03 04 05"]


@pytest.mark.parametrize("bad, message", [
    (" 01 02 03 04 05", "line 2: expected 6 numbers, found 5"),
    (" 01 02 03 04 05 06 07", "line 2: expected 6 numbers, found 7"),
    (" 01 02 03 04 05 05", "line 2: number 5 is repeated"),
    (" 01 02 03 04 05 34", "line 2: number 34 is outside the pool 1-33"),
    (" 01 02 03 04 05 x", "line 2: 'x' is not a number"),
])
def test_filter_names_the_bad_line(bad, message):
    with pytest.raises(ValueError, match=message):
        list(qz.filter([" 01 02 03 04 05 06", bad]))


@pytest.mark.parametrize("kwargs, message", [
    (dict(bogus=1), "unknown condition 'bogus'"),
    (dict(sum="x"), "sum: 'x' is not a whole number"),
    (dict(odd_even="3:2"), "odd-even: 3:2 does not add up to 6 numbers"),
    (dict(dan=[34]), "dan: number 34 is not in the pool"),
    (dict(repeats=1), "repeats: needs the last draw"),
    (dict(take=40), "cannot take 40 numbers from a pool of 33"),
])
def test_filter_refuses_bad_conditions(kwargs, message):
    with pytest.raises(ValueError, match=message):
        qz.filter(range(1, 34), **kwargs)


def test_filter_refuses_what_is_not_numbers():
    with pytest.raises(TypeError, match="last: 'x' is not a whole number"):
        qz.filter(range(1, 34), last=[1, 2, "x"], repeats=0)
    with pytest.raises(TypeError, match="take"):
        qz.filter(range(1, 34), take=6.0)
    with pytest.raises(TypeError):
        qz.filter(range(1, 34), sum=True)


def test_filter_refuses_what_is_not_lines():
    with pytest.raises(TypeError):
        qz.filter(" 01 02 03 04 05 06")
    with pytest.raises(TypeError, match="line 1 is not a str"):
        list(qz.filter([[1, 2, 3, 4, 5, 6]]))
