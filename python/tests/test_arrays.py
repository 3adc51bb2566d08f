# qz.Array as a VB array variable: element types, bounds, VB indices, and in-place writes
# and re-creation through by-reference parameters.
import pytest

import qz


def error_number(f):
    with pytest.raises(qz.Error) as e:
        f()
    return e.value.number


def test_element_types_and_bounds():
    cases = [
        ("integer", [1, -2, 3.5], [1, -2, 4]),  # halves round to even
        ("long", [7, "12", 2.5], [7, 12, 2]),
        ("double", [1, 2.25], [1.0, 2.25]),
        ("byte", [0, 255], [0, 255]),
        ("text", ["a", 5, 2.5], ["a", "5", "2.5"]),
        ("variant", [1, "x", None], [1, "x", None]),
    ]
    for type_, values, stored in cases:
        a = qz.Array(values, type=type_, lbound=1)
        assert (a.type, a.dims, a.lbound(), a.ubound(), len(a)) == (type_, 1, 1, len(values), len(values))
        assert a.tolist() == stored and list(a) == stored
    assert qz.Array([3]).type == "long" and qz.Array([3]).lbound() == 0
    for type_, bad, number in [("long", "x", 13), ("integer", 40000, 6), ("byte", 256, 6), ("byte", -1, 6)]:
        assert error_number(lambda: qz.Array([bad], type=type_)) == number
    with pytest.raises(ValueError):
        qz.Array([1], type="single")


def test_vb_indices():
    a = qz.Array([10, 20, 30], lbound=-1)
    assert (a[-1], a[0], a[1]) == (10, 20, 30)
    a[1] = "31"
    assert a.tolist() == [10, 20, 31]
    for i in [-2, 2, 2**40]:
        assert error_number(lambda: a[i]) == 9
    assert error_number(lambda: a[0, 0]) == 9
    assert error_number(lambda: a.ubound(2)) == 9
    assert error_number(lambda: a.__setitem__(0, "x")) == 13


def test_two_dimensions():
    a = qz.Array.create2d(2, 3, type="double", lbounds=(1, 0))
    assert (a.dims, a.lbound(1), a.ubound(1), a.lbound(2), a.ubound(2)) == (2, 1, 2, 0, 2)
    a[2, 1] = 5
    assert a[2, 1] == 5.0 and a.tolist() == [[0.0, 0.0, 0.0], [0.0, 5.0, 0.0]]
    assert error_number(lambda: a[3, 0]) == 9 and error_number(lambda: a[1]) == 9
    assert qz.Array.create2d(0, 0).tolist() == []
    assert qz.Array.create2d(1, 1, type="text")[0, 0] == ""


def test_never_created_array():
    a = qz.Array(None, type="long")
    assert not a.created and len(a) == 0 and a.tolist() == [] and a.dims == 0
    for f in [a.ubound, a.lbound, lambda: a[0]]:
        assert error_number(f) == 9
    assert repr(a) == "qz.Array(None, type='long')"


def test_by_reference_array_is_recreated_in_place(tc):
    for type_ in ["long", "variant", "double"]:
        a = qz.Array(None, type=type_)
        tc.Squares(3, a)
        assert (a.type, a.lbound(), a.ubound(), a.tolist()) == (type_, 0, 3, [0, 1, 4, 9])
        tc.Squares(1, a)  # an existing array is re-created as well
        assert a.tolist() == [0, 1]
    r = qz.Ref(qz.Array([5, 5], lbound=7))
    tc.Squares(2, r)
    assert r.value.tolist() == [0, 1, 4] and r.value.lbound() == 0


def test_temporary_arrays_keep_nothing(tc):
    values = [1, 2]
    tc.Squares(3, values)  # VB's Array(): a temporary with lower bound 0
    assert values == [1, 2]
    tc.Add([1, [2, 3], "x"])
    stored = tc[1]
    assert (stored.type, stored.lbound(), stored[0]) == ("variant", 0, 1)
    assert stored[1].tolist() == [2, 3]
    tc.Add(b"\x01\xff")
    assert (tc[2].type, tc[2].lbound(), tc[2].tolist(), bytes(tc[2])) == ("byte", 0, [1, 255], b"\x01\xff")


def test_a_lent_array_comes_back_whatever_happens(tc):
    a = qz.Array([1, 2, 3])
    tc.Add(a)  # stored as a copy: later changes stay ours
    a[0] = 9
    assert a.tolist() == [9, 2, 3] and tc[1].tolist() == [1, 2, 3]
    assert error_number(lambda: tc.Sum(a, 1)) == 13
    with pytest.raises(TypeError):
        tc.Sum(a, object())  # fails while the arguments are still being made
    assert a.tolist() == [9, 2, 3]
    b = qz.Array(None)
    tc.Squares(2, b)
    assert a == qz.Array([9, 2, 3]) and b == qz.Array([0, 1, 4])


def test_same_array_twice_in_one_call(tc):
    a = qz.Array([4, 4])
    assert error_number(lambda: tc.Sum(a, a)) == 13
    assert error_number(lambda: tc.Squares(a, a)) == 13
    assert a.tolist() == [4, 4]
