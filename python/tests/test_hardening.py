# The module under hostile Python code: nothing a caller writes may crash the interpreter,
# and the caller's own exceptions come back as themselves.
import gc
import os
import subprocess
import sys

import pytest

import qz


def error_number(f):
    with pytest.raises(qz.Error) as e:
        f()
    return e.value.number


def deep_list(depth):
    value = [1]
    for _ in range(depth):
        value = [value]
    return value


def test_containers_that_hold_themselves_or_nest_too_deep_raise(tc):
    looped = [1]
    looped.append(looped)
    boxed = qz.Ref()
    boxed.value = boxed
    pair = [[], []]
    pair[0].append(pair[1])
    pair[1].append(pair[0])
    for value in (looped, boxed, pair, deep_list(sys.getrecursionlimit() * 4), (deep_list(50000),)):
        with pytest.raises((RecursionError, TypeError)):
            tc.Add(value)
        with pytest.raises((RecursionError, TypeError)):
            qz.Array([value], type="variant")
    tc.Add(deep_list(20))  # reasonable nesting still goes
    assert tc.Count == 1


def test_the_callers_own_exceptions_propagate_as_themselves(tc):
    class BadIndex:
        def __index__(self):
            raise ValueError("mine")

    class BadFloat:
        def __float__(self):
            raise KeyError("mine")

    class BadClass:
        @property
        def __class__(self):
            raise LookupError("mine")

    class BadRef(qz.Ref):
        __slots__ = ()

        @property
        def value(self):
            raise ZeroDivisionError("mine")

        @value.setter
        def value(self, v):
            pass

    class BadIter:
        def __iter__(self):
            raise OverflowError("mine")

    cases = [
        (lambda: tc.Sum(BadIndex(), 1), ValueError),
        (lambda: tc.Sum(BadFloat(), 1), KeyError),
        (lambda: tc.Add(BadClass()), LookupError),
        (lambda: tc.Twice(BadRef()), ZeroDivisionError),
        (lambda: tc.Add([1, BadIndex()]), ValueError),
        (lambda: qz.Array(BadIter()), OverflowError),
        (lambda: qz.Array([0])[BadIndex()], ValueError),
    ]
    for call, raised in cases:
        with pytest.raises(raised) as e:
            call()
        assert "mine" in str(e.value)


def test_arrays_are_held_while_python_code_runs_during_a_call(tc):
    # A box whose value is a fresh array each time: nothing else holds the array lent.
    class Fresh(qz.Ref):
        __slots__ = ()

        @property
        def value(self):
            return qz.Array([5, 6], type="long")

        @value.setter
        def value(self, v):
            pass

    for _ in range(200):
        tc.Squares(3, Fresh())
    gc.collect()

    # An index or a value whose conversion re-creates the array being written.
    a = qz.Array([0, 0, 0], type="long")

    class Regrow:
        def __index__(self):
            tc.Squares(1000, a)
            return 2

    a[Regrow()] = 7
    assert (a.ubound(), a[2], a[3]) == (1000, 7, 9)
    a[1] = Regrow()
    assert (a.ubound(), a[1]) == (1000, 2)
    assert a[Regrow()] == 4

    # An index that drops the only other reference to the array.
    holder = {"a": qz.Array([1, 2, 3], type="long")}

    class Drop:
        def __index__(self):
            holder.clear()
            gc.collect()
            return 1

    b = holder["a"]
    assert b[Drop()] == 2


@pytest.mark.parametrize(
    "make",
    [
        lambda: qz.Array.create2d(65536, 65536),
        lambda: qz.Array.create2d(2, 2, lbounds=(2**31 - 1, 0)),
        lambda: qz.Array([1, 2], lbound=2**31 - 1),
    ],
)
def test_bounds_beyond_a_long_overflow(make):
    assert error_number(make) == 6


def test_bounds_at_the_ends_of_a_long_are_kept():
    low = qz.Array([1, 2], lbound=-(2**31))
    assert (low.lbound(), low.ubound(), low[-(2**31) + 1]) == (-(2**31), -(2**31) + 1, 2)
    high = qz.Array([9], lbound=2**31 - 1)
    assert high.ubound() == 2**31 - 1
    with pytest.raises((OverflowError, TypeError)):
        qz.Array([1], lbound=-(2**31) - 1)


def test_classes_are_listed_without_loading_and_a_failed_creation_names_them():
    script = (
        "import qz\n"
        "names = qz.classes()\n"
        "maps = open('/proc/self/maps').read()\n"
        "print(','.join(names)); print('libqzlink' in maps, 'libqzconf' in maps)\n"
    )
    out = subprocess.run([sys.executable, "-c", script], capture_output=True, text=True,
                         env=os.environ, check=True).stdout.splitlines()
    names = out[0].split(",")
    for name in ("qzdata.clsNum", "qzcalc.clsJBJS", "qzconf.clsCP", "qzlink.LinkContrl"):
        assert name in names
    assert out[1] == "False False"
    with pytest.raises(qz.Error) as e:
        qz.CreateObject("qzcalc.NoSuchClass")
    assert e.value.number == 429 and "qzcalc.clsJBJS" in e.value.description


def test_the_list_of_classes_matches_the_registrations():
    # Once every library of the product is loaded, the classes registered are the listed.
    folder = os.path.dirname(qz.__file__)
    for lib in sorted(os.listdir(folder)):
        # The platform and the host's demo (a Qt window) are no component libraries.
        if lib.startswith("libqz") and lib.endswith(".so") and "platform" not in lib and "demo" not in lib:
            assert error_number(lambda: qz.CreateObject(lib[3:-3] + ".NoSuchClass")) == 429
    product = [c for c in qz.classes(loaded=True) if not c.startswith(("qztestlib.", "qzdatatest.", "qzdemo."))]
    assert sorted(product) == sorted(c for c in qz.classes() if not c.startswith(("qztestlib.", "qzdatatest.", "qzdemo.")))


def test_file_names_utf8_cannot_carry_raise_52(tmp_path):
    cp = qz.CreateObject("qzconf.clsCP")
    for name in ["a\ud800b", "\udc00", "x\udbff"]:
        path = str(tmp_path / name)
        assert error_number(lambda: cp.GFE("text", path, 1)) == 52
        assert error_number(lambda: cp.LFE(qz.Ref(""), path, 1)) == 52
    assert os.listdir(tmp_path) == []
