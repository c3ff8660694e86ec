<?php
// ExeString
?>
