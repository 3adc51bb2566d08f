# qzdata driven end to end late-bound from Python, as an analyst's script would: keyed
# collections built from Python, Add clearing the caller's variable, keys in any letter
# case, error numbers, enumeration order and published member order.
import pytest

import qz


def num(value, name=""):
    n = qz.CreateObject("qzdata.clsNum")
    n.mValue = value
    n.mName = name
    return n


def error_number(f):
    with pytest.raises(qz.Error) as e:
        f()
    return e.value.number


@pytest.fixture
def abc():
    """A ColPGet holding A, B, C under the keys a, b, c, and the three members."""
    col = qz.CreateObject("qzdata.ColPGet")
    members = [num(i + 1, name) for i, name in enumerate("ABC")]
    for m, key in zip(members, "abc"):
        col.Add(m, key)
    return col, members


def test_add_clears_a_ref_and_keeps_a_plain_value():
    col = qz.CreateObject("qzdata.ColPGet")
    n = num(7)
    r = qz.Ref(n)
    assert col.Add(r, "k7") is qz.Empty
    assert r.value is None  # the caller's variable no longer refers to the object
    assert col.Item("K7") is n and col[col.Count] is n  # same object, key in any case
    m = num(8)
    col.Add(m)  # an expression: the clearing is not seen
    assert m.mValue == 8 and col.Count == 2


def test_duplicate_key_fails_and_leaves_everything(abc):
    col, _ = abc
    extra = num(9)
    r = qz.Ref(extra)
    for key in ["a", "A", "c"]:
        assert error_number(lambda: col.Add(r, key)) == 457
    assert r.value is extra and col.Count == 3


def test_lookup_errors(abc):
    col, _ = abc
    cases = [(0, 9), (4, 9), (-1, 9), ("zz", 5), ("", 5), ("1", 5)]  # a text is a key
    for key, number in cases:
        assert error_number(lambda: col.Item(key)) == number, key
        assert error_number(lambda: col[key]) == number, key
        assert error_number(lambda: col.Remove(key)) == number, key
    assert col.Count == 3


def test_remove_closes_the_gap(abc):
    col, (a, b, c) = abc
    col.Remove(2)
    assert col.Count == 2 and col[1] is a and col[2] is c and col["C"] is c
    assert error_number(lambda: col["b"]) == 5
    col.Remove("A")
    assert list(col) == [c]


def test_enumeration_in_position_order(abc):
    col, members = abc
    extra = num(0, "D")
    col.Add(extra)  # no key: appended at the end all the same
    assert [n.mName for n in col] == ["A", "B", "C", "D"]
    assert list(col) == members + [extra]
    assert [col(i) for i in range(1, col.Count + 1)] == list(col)


def test_members_are_shared_references():
    first = qz.CreateObject("qzdata.ColPGet")
    second = qz.CreateObject("qzdata.ColPD")
    n = num(1)
    first.Add(n)
    second.Add(n)
    first[1].mValue = 42
    assert second[1].mValue == 42 and second[1] is first[1]


def test_coldata_adds_values_and_has_no_default_member():
    col = qz.CreateObject("qzdata.ColData")
    r = qz.Ref(5)
    col.Add(r, "x")
    assert r.value == 5  # a value, not an object: nothing is cleared
    col.Add(6)
    assert col.Item("X").mValue == 5 and col.Item(2).mValue == 6 and col.Count == 2
    for use in [lambda: col[1], lambda: col(1), lambda: list(col)]:
        with pytest.raises(TypeError):
            use()
    assert [col.Item(i).mValue for i in (1, 2)] == [5, 6]


@pytest.mark.parametrize(
    "collection, member, default",
    [
        ("ColPGet", "clsNum", True),
        ("ColLGet", "clsNum", True),
        ("ColPD", "clsNum", True),
        ("ColLD", "clsNum", True),
        ("ColZB", "clsZhiBiao", True),
        ("ColCaiPiao", "CaiPiao", False),
        ("ColGS", "clsGS", False),
        ("ColAnalyseData", "ClsAnalyseData", False),
    ],
)
def test_default_member_and_enumerator_where_published(collection, member, default):
    col = qz.CreateObject("qzdata." + collection)
    objs = [qz.CreateObject("qzdata." + member) for _ in range(2)]
    for o in objs:
        col.Add(o)
    assert [col.Item(1), col.Item(2)] == objs
    ids = {m.name: m.id for m in qz.typeinfo(col)}
    if default:
        assert (ids["Item"], ids["NewEnum"]) == (0, -4)
        assert (col[1], col(2), list(col)) == (objs[0], objs[1], objs)
    else:
        assert 0 < ids["NewEnum"] < ids["Count"] < ids["Item"]
        for use in [lambda: col[1], lambda: col(1), lambda: iter(col)]:
            with pytest.raises(TypeError):
                use()


def test_coldata_property_is_created_once():
    n = num(3)
    first = n.ColData
    assert first is not None and first.Count == 0 and n.ColData is first
    n.ColData = None
    fresh = n.ColData
    assert fresh is not None and fresh is not first


def test_lottery_object_properties():
    cp = qz.CreateObject("qzdata.CaiPiao")
    draw = cp.ColPGet  # created at once
    assert draw is not None and cp.ColPGet is draw
    mine = qz.CreateObject("qzdata.ColPGet")
    cp.ColPGet = mine
    assert cp.ColPGet is mine
    cp.P_Get = 6
    assert cp.p_get == 6


def test_published_member_order():
    expected = [("mName", "let"), ("mName", "get"), ("mValue", "let"), ("mValue", "get"),
                ("ColData", "get"), ("ColData", "set")]
    rest = ["mBanBo", "mDuanShu", "mWuHang", "mHeShu", "mTouShu", "mWeiShu", "mShengXiao",
            "mColor", "StrKey", "mKey", "ToTalGaiLv", "HendreGaiLv", "SixtyGaiLv",
            "ThirtyGaiLv", "TwentyGaiLv", "TenGaiLv"]
    for name in rest:
        expected += [(name, "let"), (name, "get")]
    info = qz.typeinfo(qz.CreateObject("qzdata.clsNum"))
    assert [(m.name, m.kind) for m in info] == expected
    assert [m.id for m in info][::2] == list(range(1, len(rest) + 4))

    col = qz.typeinfo(qz.CreateObject("qzdata.ColPGet"))
    assert [(m.name, m.id) for m in col] == [
        ("Add", 1), ("Item", 0), ("Count", 2), ("Remove", 3), ("NewEnum", -4)]
    plain = qz.typeinfo(qz.CreateObject("qzdata.ColData"))
    assert [m.name for m in plain] == ["Add", "Item", "Count", "Remove", "NewEnum"]
