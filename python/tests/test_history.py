# qz.read_history and qz.omission: a hand-worked history, the faults a file can have, and
# to_pandas() with the column names the glossary states.
import importlib.util
import warnings

import pytest

import qz

HAND = "1,01,02,+,1\n2,02,03,+,1\n3,01,04,+,2\n4,02,05,+,1\n5,03,04,+,3\n"


def write(tmp_path, text, name="h.csv", encoding="utf-8"):
    path = tmp_path / name
    path.write_bytes(text.encode(encoding))
    return str(path)


def test_reads_draws_oldest_first_with_drawn_order(tmp_path):
    path = write(tmp_path, "期号,日期,红球,,,,,,蓝球\n"
                           "2024002,2024-01-04,33,03,09,12,20,27,16\n"
                           "2024001,2024/1/2,01,02,03,04,05,06,07\n", encoding="gbk")
    h = qz.read_history(path, game="ssq")
    assert len(h) == 2 and h.game == "ssq" and h.reversed and h.encoding == "GB18030"
    first, last = h.draws
    assert (first.period, first.date, first.main, first.second) == (
        "2024001", "2024-01-02", (1, 2, 3, 4, 5, 6), (7,))
    assert last.main == (3, 9, 12, 20, 27, 33) and last.drawn == (33, 3, 9, 12, 20, 27)
    assert last.line == 2


def test_faults_name_the_line(tmp_path):
    path = write(tmp_path, "2024001,01,02,03,04,05,06,07\n2024002,01,02,03,04,05,34,07\n")
    with pytest.raises(qz.HistoryError) as e:
        qz.read_history(path, game="ssq")
    assert str(e.value) == f"error: line 2: main-zone number 34 is outside the pool 1-33 (in {path})"
    assert e.value.line == 2 and isinstance(e.value, ValueError)
    with pytest.raises(qz.Error) as missing:
        qz.read_history(str(tmp_path / "none.csv"))
    assert missing.value.number == 53
    with pytest.raises(ValueError):
        qz.read_history(path, game="nope")
    with pytest.raises(ValueError):
        qz.read_history(path, game="ssq", take=5)


def test_file_order_warns(tmp_path):
    path = write(tmp_path, "b,1,2,3\na,1,2,3\n")
    with warnings.catch_warnings(record=True) as caught:
        warnings.simplefilter("always")
        h = qz.read_history(path, pool="1-3", take=3)
    assert h.order == "file" and [d.period for d in h.draws] == ["b", "a"]
    assert len(caught) == 1 and "file's order" in str(caught[0].message)


def test_omission_of_a_hand_worked_history(tmp_path):
    h = qz.read_history(write(tmp_path, HAND), pool=(1, 6), take=2, second_pool=(1, 3))
    t = qz.omission(h, windows=[3, 10])
    assert t.draws == 5 and t.windows == [3, 10]
    one, six = t.rows[0], t.rows[5]
    assert one == {"zone": "main", "number": 1, "hits": 2, "hits_3": 1, "hits_10": 2,
                   "frequency": 0.4, "current_omission": 2, "max_omission": 2,
                   "average_omission": 1.0, "expected_omission": 2.0, "tier": "warm"}
    assert (six["hits"], six["current_omission"], six["tier"]) == (0, 5, "cold")
    assert t.rows[6]["zone"] == "second"
    with pytest.raises(ValueError):
        qz.omission(h, windows=[])


def test_digit_games_carry_positions(tmp_path):
    h = qz.read_history(write(tmp_path, "1,3,8,1\n2,5,5,0\n"), game="3d")
    assert h.draws[1].drawn == (5, 5, 0) and h.draws[1].main == (0, 5, 5)
    rows = qz.omission(h, windows=[30]).rows
    assert len(rows) == 30 and rows[13]["position"] == 2 and rows[13]["number"] == 3


@pytest.mark.skipif(importlib.util.find_spec("pandas") is None, reason="pandas not installed")
def test_to_pandas(tmp_path):
    h = qz.read_history(write(tmp_path, HAND), pool=(1, 6), take=2, second_pool=(1, 3))
    df = h.to_pandas()
    assert list(df.columns) == ["period", "date", "n1", "n2", "s1"]
    assert df["n2"].tolist() == [2, 3, 4, 5, 4] and df["date"].isna().all()
    d3 = qz.read_history(write(tmp_path, "1,2024-01-02,3,8,1\n", "d.csv"), game="3d").to_pandas()
    assert list(d3.columns) == ["period", "date", "n1", "n2", "n3", "d1", "d2", "d3"]
    assert str(d3["date"][0].date()) == "2024-01-02"
    om = qz.omission(h, windows=[3]).to_pandas()
    assert list(om.columns) == ["zone", "number", "hits", "hits_3", "frequency",
                                "current_omission", "max_omission", "average_omission",
                                "expected_omission", "tier"]
    assert len(om) == 9
