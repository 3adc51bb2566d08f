# Fixtures shared by the qz module tests.
import pytest

import qz


@pytest.fixture
def tc():
    return qz.CreateObject("qztestlib.TestClass")
