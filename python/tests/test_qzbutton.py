# The image button and the picture and font objects, reached late-bound from Python.
import struct

import pytest

import qz


def bmp_2x1(path):
    # 24 bits per pixel, one row of a red and a blue pixel, padded to 8 bytes.
    pixels = bytes([0, 0, 255, 255, 0, 0, 0, 0])
    header = b"BM" + struct.pack("<IHHI", 54 + len(pixels), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, 2, 1, 1, 24, 0, len(pixels), 2835, 2835, 0, 0)
    path.write_bytes(header + info + pixels)
    return str(path)


def test_a_button_made_by_name_is_placed_anew():
    b = qz.CreateObject("qzbutton.qzBut")
    assert b.Caption == "标题"
    assert b.BorderStyle == 0
    assert b.Enabled is True
    assert b.ForeColor & 0xFFFFFFFF == 0x80000012
    assert b.hwnd > 0
    assert b.DefaulPicture.Handle == 0  # an empty picture object, not None
    assert b.TextWidth("标题") == 360 and b.TextHeight("标题") == 225
    with pytest.raises(qz.Error) as e:
        b.hwnd = 5
    assert e.value.number in (438, 450)


def test_pictures_and_fonts_are_assigned_by_reference(tmp_path):
    b = qz.CreateObject("qzbutton.qzBut")
    pic = qz.CreateObject("qzplatform.StdPicture")
    pic.Load(bmp_2x1(tmp_path / "a.bmp"))
    assert pic.Handle > 0 and (pic.Width, pic.Height) == (2, 1)
    b.MovePicture = pic
    assert b.MovePicture is pic
    b.MovePicture = None
    assert b.MovePicture is None
    with pytest.raises(qz.Error) as e:
        pic.Load(str(tmp_path / "missing.png"))
    assert e.value.number == 53
    font = qz.CreateObject("qzplatform.StdFont")
    font.Name = "黑体"
    font.Bold = True
    b.Font = font
    assert b.Font.Name == "黑体" and b.Font.Weight == 700
