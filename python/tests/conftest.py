# Fixtures shared by the qz module tests: creation of component objects that skips while
# the library providing a class has not been built yet.
import pytest

import qz


def create_or_skip(progid):
    try:
        return qz.CreateObject(progid)
    except qz.Error as e:
        if e.number == 429:
            pytest.skip(f"{progid} is not built yet")
        raise


@pytest.fixture
def tc():
    return create_or_skip("qztestlib.TestClass")
