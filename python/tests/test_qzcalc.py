# qzcalc driven late-bound from Python: statistics over a draw built from Python, and
# arrays that the methods sort, write into and re-create in the caller's qz.Array.
import os
import subprocess

import pytest

import qz


@pytest.fixture
def jb():
    return qz.CreateObject("qzcalc.clsJBJS")


def draw_of(values):
    col = qz.CreateObject("qzdata.ColPGet")
    for v in values:
        n = qz.CreateObject("qzdata.clsNum")
        n.mValue = v
        col.Add(n)
    return col


def test_statistics_of_a_draw_built_from_python(jb):
    draw = draw_of([3, 7, 12, 18, 25, 31])
    large = qz.Ref(0)
    assert jb.GetAC(draw, large) == 8 and jb.GetQhz(draw) == 96
    assert jb.getac(draw_of([5, 5, 5]), 0) == -1
    with pytest.raises(qz.Error) as e:
        jb.GetQhz(None)
    assert e.value.number == 91


def test_paixunum_sorts_in_place(jb):
    a = qz.Array([0, 5, 3, 5, 1])
    assert jb.PaiXuNum(a) is False
    assert a.tolist() == [0, 1, 3, 5, 5]
    # Elements below 1 are never read or written.
    b = qz.Array([9, 8, 4, 2, 3], lbound=-1)
    jb.PaiXuNum(b)
    assert (b.lbound(), b.tolist()) == (-1, [9, 8, 2, 3, 4])
    # A Variant array is sorted as well and keeps its element type.
    v = qz.Array([0, "7", 2.0, 5], type="variant")
    jb.PaiXuNum(v)
    assert v.type == "variant" and v.tolist()[1:] == [2, 5, 7]
    spare = [0, 3, 1]
    jb.PaiXuNum(spare)  # a temporary: the caller's list is not touched
    assert spare == [0, 3, 1]


def test_getsmall_writes_element_one(jb):
    a = qz.Array([0, 9, 7, 2, 8])
    assert jb.GetSmall(a) == 2 and a.tolist() == [0, 2, 7, 2, 8]


def test_getnumber_recreates_a_two_dimensional_array(jb):
    lines = qz.Array(["", " 01 02 03", " 04 05 06"], type="text")
    table = qz.Array(None, type="long")
    assert jb.GetNumber(lines, table) is True
    assert (table.dims, table.ubound(1), table.ubound(2)) == (2, 2, 3)
    assert table.tolist() == [[0, 0, 0, 0], [0, 1, 2, 3], [0, 4, 5, 6]]


def test_trantostr_takes_bytes(jb):
    assert jb.TranToStr("提示".encode()) == "提示"
    assert jb.TranToStr(b"A\xe4\xb8") == "A?"
    assert jb.TranToStr(qz.Array(None, type="byte")) == ""


def test_getzuhe_recreates_its_output(jb):
    pool = qz.Array([0, 3, 7, 12, 5])
    out = qz.Array(["stale"], type="text", lbound=4)
    jb.GetZuhe(pool, 2, out, 6)
    assert (out.lbound(), out.ubound()) == (0, 6)
    assert out.tolist() == ["", " 03 07", " 03 12", " 03 05", " 07 12", " 07 05", " 12 05"]
    # A never-created array is created in place; a size beyond the pool leaves it alone.
    fresh = qz.Array(None, type="text")
    jb.GetZuhe(pool, 4, fresh)
    assert fresh.tolist() == ["", " 03 07 12 05"]
    jb.GetZuhe(pool, 5, fresh)
    assert fresh.tolist() == ["", " 03 07 12 05"]


def test_each_member_documents_itself_as_qz_call_list_does(jb):
    # The qz program is written beside the module; `qz call --list` prints the same line.
    program = os.path.join(os.path.dirname(qz.__file__), "qz")
    listing = subprocess.run([program, "call", "--list", "qzcalc.clsJBJS"], check=True,
                             capture_output=True, text=True).stdout.splitlines()
    assert len(listing) == 73
    for line in listing:
        name = line.split("(", 1)[0]
        assert getattr(jb, name).__doc__ == line
    assert jb.TranToStr.__doc__ == "TranToStr(myAr)  Downloaded UTF-8 bytes as text."
