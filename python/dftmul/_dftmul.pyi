# Types of the C++ part of dftmul; the module dftmul documents them.
from typing import Any, Optional, Union

def run(m1: str, m2: str, turn: Optional[str], fft: bool, language: str,
        explain: bool) -> dict[str, Any]: ...
def multiply(a: Union[str, bytes], b: Union[str, bytes], threads: Optional[str],
             language: str) -> str: ...
