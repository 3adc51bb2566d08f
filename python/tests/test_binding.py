# The generic binding on the test component class: names, attribute semantics, by-reference
# rules, arrays, values crossing in both directions, errors, default member and enumerator.
import datetime
import pickle

import pytest

import qz


def test_module_loads_without_throttle():
    assert qz.get_throttle() == 0
    try:
        qz.set_throttle(50)
        assert qz.get_throttle() == 50
    finally:
        qz.set_throttle(0)


def test_names_in_any_letter_case(tc):
    tc.NAME = "a"
    assert tc.name == "a"
    assert tc.sUm(2, 3) == 5
    assert tc.SUM(a=2, B=3) == 5


def test_attribute_reads_follow_the_type_info(tc):
    tc.Add(7)
    assert tc.Count == 1  # a property get is read
    sum_ = tc.Sum  # a method taking arguments waits to be called
    assert isinstance(sum_, qz.Member)
    assert sum_(4, 5) == 9
    enumerator = tc.NewEnum  # a function without parameters is read
    assert "qzplatform.Enumerator" in repr(enumerator)


def test_unknown_members(tc):
    with pytest.raises(AttributeError) as e:
        tc.NoSuchMember
    assert isinstance(e.value, qz.Error) and e.value.number == 438
    with pytest.raises(qz.Error, match="error 438: Object doesn't support"):
        tc.NoSuchMember = 1
    assert not hasattr(tc, "nosuch") and hasattr(tc, "count")
    with pytest.raises(AttributeError):
        tc._private  # never looked up: VB names start with a letter
    assert "Twice" in dir(tc) and "Child" in dir(tc)


def test_by_value_and_by_reference(tc):
    n = 21
    assert tc.Twice(n) == 42 and n == 21  # a plain value: the write-back is dropped
    cases = [(21, 42), ("21", "42"), (10.5, 20.0), (qz.Empty, 0)]
    for before, after in cases:
        r = qz.Ref(before)
        tc.Twice(r)
        assert r.value == after and type(r.value) is type(after), before
    assert qz.Ref().value is qz.Empty


def test_optional_and_named_arguments(tc):
    assert tc.Greet("Ann") == "Hello, Ann"
    assert tc.Greet("Ann", qz.Missing) == "Hello, Ann"
    assert tc.Greet("Ann", "Hi") == "Hi, Ann"
    assert tc.Greet(greeting="Hi", who="Bob") == "Hi, Bob"
    with pytest.raises(qz.Error) as e:
        tc.Greet(qz.Missing, "Hi")
    assert e.value.number == 449
    for args in [(1,), (1, 2, 3)]:
        with pytest.raises(qz.Error) as e:
            tc.Sum(*args)
        assert e.value.number == 450
    with pytest.raises(TypeError):
        tc.Greet("Ann", who="Bob")
    with pytest.raises(TypeError):
        tc.Greet(whom="Bob")


def test_numbers_cross_as_vb_types(tc):
    values = [2**31 - 1, -(2**31), 2**31, 2.5, True, False, 10**20]
    for v in values:
        tc.Add(v)
    back = [tc[i] for i in range(1, len(values) + 1)]
    assert back == values
    assert [type(x) for x in back] == [int, int, float, float, bool, bool, float]
    with pytest.raises(qz.Error) as e:
        tc.Sum(2**31, 0)  # a Double beyond Long
    assert e.value.number == 6
    with pytest.raises(qz.Error) as e:
        tc.Add(10**400)
    assert e.value.number == 6


def test_texts_are_utf16_units_one_to_one(tc):
    for text in ["", "号码", "😀", "\ud800", "a\udfffb\ud83d", "\x00z"]:
        tc.Name = text
        assert tc.Name == text
    # Two lone surrogates that form a pair are the same UTF-16 units as the character.
    tc.Name = "\ud83d\ude00"
    assert tc.Name == "😀"


def test_nothing_empty_missing_and_objects(tc):
    other = qz.CreateObject("qztestlib.TestClass")
    assert tc.Child is None
    tc.Child = other
    assert tc.Child is other  # one proxy per object while any is alive
    tc.Child = None
    assert tc.Child is None
    for v in [None, qz.Empty, other]:
        tc.Add(v)
    assert tc[1] is None and tc[2] is qz.Empty and tc[3] is other
    with pytest.raises(qz.Error) as e:
        tc.Add(qz.Missing)  # an omitted argument that is not optional
    assert e.value.number == 450
    assert not qz.Empty and repr(qz.Empty) == "qz.Empty"
    assert pickle.loads(pickle.dumps(qz.Empty)) is qz.Empty


def test_dates(tc):
    dates = [
        datetime.datetime(2024, 2, 29, 13, 5, 9),
        datetime.datetime(1899, 12, 30),
        datetime.datetime(1899, 12, 29, 6, 0, 0),  # VB serial -1.25
        datetime.datetime(100, 1, 1),
        datetime.datetime(9999, 12, 31, 23, 59, 59),
    ]
    for d in dates:
        tc.Add(d)
    tc.Add(datetime.date(2001, 5, 6))
    tc.Add(datetime.datetime(2001, 5, 6, 7, 8, 9, 600000))  # rounds to the second
    assert list(tc) == dates + [
        datetime.datetime(2001, 5, 6),
        datetime.datetime(2001, 5, 6, 7, 8, 10),
    ]
    with pytest.raises(qz.Error) as e:
        tc.Add(datetime.datetime(99, 12, 31))
    assert e.value.number == 5


def test_errors_carry_number_and_description(tc):
    cases = [
        (5, "Invalid procedure call or argument"),
        (9, "Subscript out of range"),
        (457, "This key is already associated with an element of this collection"),
        (13, "Type mismatch"),
    ]
    for number, description in cases:
        with pytest.raises(qz.Error) as e:
            tc.Fail(number)
        assert (e.value.number, e.value.description) == (number, description)
        assert str(e.value) == f"error {number}: {description}"
    assert issubclass(qz.Error, Exception)
    assert str(qz.Error(9)) == "error 9: Subscript out of range"
    err = pickle.loads(pickle.dumps(qz.Error(457)))
    assert (err.number, str(err)) == (457, str(qz.Error(457)))


def test_default_member_and_enumerator(tc):
    for v in ["a", "b", "c"]:
        tc.Add(v)
    assert (tc[1], tc(2), tc["3"], tc.Item(3)) == ("a", "b", "c", "c")
    assert list(tc) == ["a", "b", "c"]
    assert [x for x in tc] == [tc[i] for i in range(1, tc.Count + 1)]
    with pytest.raises(qz.Error) as e:
        tc[4]
    assert e.value.number == 9


def test_no_default_member_or_enumerator_is_a_type_error(tc):
    enumerator = tc.NewEnum  # a class that publishes neither
    for use in [lambda: enumerator[1], lambda: enumerator(1), lambda: iter(enumerator)]:
        with pytest.raises(TypeError):
            use()


def test_typeinfo_lists_every_accessor_in_order(tc):
    info = qz.typeinfo(tc)
    assert [(m.name, m.kind, m.id) for m in info] == [
        ("Name", "let", 1),
        ("Name", "get", 1),
        ("Add", "method", 2),
        ("Item", "method", 0),
        ("Count", "get", 3),
        ("NewEnum", "method", -4),
        ("Twice", "method", 4),
        ("Greet", "method", 5),
        ("Sum", "method", 6),
        ("Squares", "method", 7),
        ("Fail", "method", 8),
        ("Child", "get", 9),
        ("Child", "set", 9),
    ]
    assert info[0].help == "名字: a free text" and info[6].help == "doubles x in place"
    assert info[7].params == ["who", "greeting"]
    assert [m.name for m in qz.typeinfo("qztestlib.TestClass")] == [m.name for m in info]
    assert "qztestlib.TestClass" in qz.classes()


def test_creation_errors():
    for progid in ["qztestlib.NoSuchClass", "nosuchlib.Thing", "../x.y", "noDot"]:
        with pytest.raises(qz.Error) as e:
            qz.CreateObject(progid)
        assert e.value.number == 429
